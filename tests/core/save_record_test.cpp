// The record a save appends past the end of the file: found where a save left it, whole or cut
// short, and never in a file's own bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "core/checksum64.h"
#include "core/save_record.h"
#include "port/failure.h"

namespace quorvel::testing {
namespace {

// The check value every CRC-64/XZ implementation gives for these nine bytes.
TEST(Checksum64, GivesTheStandardCheckValue) {
  EXPECT_EQ(Checksum64("123456789"), 0x995DC9BBDF1939FAULL);
  EXPECT_EQ(Checksum64(""), 0u);
}

// The polynomial division itself, a bit at a time.
uint64_t BitwiseChecksum64(std::string_view bytes) {
  uint64_t crc = ~uint64_t{0};
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 1) ? (crc >> 1) ^ 0xC96C5795D7870F42ULL : crc >> 1;
  }
  return ~crc;
}

// Every length around the eight-byte steps, from every alignment, and one long tail.
TEST(Checksum64, AgreesWithTheBitwiseDivisionAtEveryLengthAndAlignment) {
  std::mt19937 random(64);
  std::string bytes(32767 + 8, '\0');
  for (char& c : bytes)
    c = static_cast<char>(random());
  const std::string_view view(bytes);
  for (std::size_t start = 0; start < 8; ++start)
    for (std::size_t length = 0; length <= 40; ++length)
      EXPECT_EQ(Checksum64(view.substr(start, length)),
                BitwiseChecksum64(view.substr(start, length)))
          << start << "+" << length;
  EXPECT_EQ(Checksum64(view.substr(3, 32767)), BitwiseChecksum64(view.substr(3, 32767)));
}

// A file of `body` bytes with a record of a save of `newTail` over `oldTail` appended, whole.
struct Appended {
  SaveRecord record;
  std::string file;
};

Appended Append(const std::string& body, const std::string& oldTail, const std::string& newTail) {
  Appended a;
  a.record = PlanRecord(static_cast<int64_t>(body.size()), newTail, oldTail);
  a.file = body + oldTail;
  a.file.resize(static_cast<std::size_t>(a.record.at), '\0');
  a.file += HeaderAndZeros(a.record);
  a.file.replace(static_cast<std::size_t>(a.record.CopyOffset()), newTail.size(), newTail);
  return a;
}

std::optional<SaveRecord> Find(const std::string& file) {
  const int64_t length = static_cast<int64_t>(file.size());
  const int64_t span = RecordSearchSpan(length);
  return FindRecord(std::string_view(file).substr(static_cast<std::size_t>(length - span)), length);
}

struct LayoutRow {
  const char* label;
  std::size_t body, oldTail, newTail;
};

class RecordLayout : public ::testing::TestWithParam<LayoutRow> {};

// The record starts past both lengths on a page boundary, ends the file with the new tail, and is
// found again, whole and cut at each of its pages.
TEST_P(RecordLayout, LiesPastBothEndsAndIsFoundWholeOrCut) {
  const LayoutRow& row = GetParam();
  const std::string body(row.body, 'b');
  const Appended a = Append(body, std::string(row.oldTail, 'o'), std::string(row.newTail, 'n'));
  const SaveRecord& r = a.record;
  EXPECT_EQ(r.at % kRecordPage, 0);
  EXPECT_GE(r.at, static_cast<int64_t>(row.body + std::max(row.oldTail, row.newTail)));
  EXPECT_LT(r.at - kRecordPage,
            static_cast<int64_t>(row.body + std::max(row.oldTail, row.newTail)));
  EXPECT_EQ(r.End(), static_cast<int64_t>(a.file.size()));
  EXPECT_EQ(a.file.substr(a.file.size() - row.newTail), std::string(row.newTail, 'n'));
  for (int64_t end = r.at + kRecordPage; end <= r.End(); end += kRecordPage) {
    SCOPED_TRACE("cut at " + std::to_string(end));
    const auto found = Find(a.file.substr(0, static_cast<std::size_t>(end)));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->at, r.at);
    EXPECT_EQ(found->oldLength, r.oldLength);
    EXPECT_EQ(found->newLength, r.newLength);
    EXPECT_EQ(found->tailOffset, r.tailOffset);
    EXPECT_EQ(found->newTailSum, r.newTailSum);
    EXPECT_EQ(found->oldTailSum, r.oldTailSum);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RecordLayout,
                         ::testing::Values(LayoutRow{"Growing", 600, 30, 33},
                                           LayoutRow{"Shrinking", 600, 33, 30},
                                           LayoutRow{"EndingOnAPage", 4000, 96, 96},
                                           LayoutRow{"NewEndOnTheNextPage", 4000, 90, 100},
                                           LayoutRow{"LongestTail", 100, 32767, 32767},
                                           LayoutRow{"EmptyBody", 0, 20, 40}),
                         [](const auto& row) { return std::string(row.param.label); });

TEST(SaveRecord, RefusesATailLongerThanAScanExamines) {
  EXPECT_THROW(PlanRecord(0, std::string(32768, 'n'), "o"), Failure);
}

// Whatever a byte of the header says, one wrong byte and it is no record.
TEST(SaveRecord, AnyChangedByteOfTheHeaderIsNoRecord) {
  const Appended a = Append(std::string(600, 'b'), std::string(30, 'o'), std::string(33, 'n'));
  const auto header = static_cast<std::size_t>(a.record.at);
  for (std::size_t i = 0; i < 64; ++i) {
    std::string file = a.file;
    file[header + i] = static_cast<char>(file[header + i] ^ 0x10);
    EXPECT_FALSE(Find(file)) << "byte " << i;
  }
  // Nor is a whole record moved off its own page.
  std::string moved = std::string(kRecordPage, 'x') + a.file;
  EXPECT_FALSE(Find(moved));
}

TEST(SaveRecord, NoRecordInFilesOfOtherLengthsOrRandomBytes) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string file(static_cast<std::size_t>(kRecordPage) * (1 + round % 12), '\0');
    for (char& c : file)
      c = static_cast<char>(random());
    EXPECT_FALSE(Find(file)) << "round " << round;
  }
  const Appended a = Append(std::string(600, 'b'), std::string(30, 'o'), std::string(33, 'n'));
  EXPECT_FALSE(MayEndInRecord(static_cast<int64_t>(a.file.size()) + 1));
  EXPECT_FALSE(MayEndInRecord(0));
}

}  // namespace
}  // namespace quorvel::testing
