/*
 * Lays out save records, turns them into bytes and recognises them again at the end of a file.
 * `PlanRecord` fixes the offsets and checksums, and `HeaderAndZeros` makes the first write from
 * them. `FindRecord` goes back from the end one page at a time and takes a header only when its
 * magic, its own checksum and the ranges of its fields all hold. The writing and reading sides
 * share one field order and one rounding rule, so a change to either must be made on both.
 */
#include "core/save_record.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "core/checksum64.h"
#include "port/failure.h"

namespace quorvel {
namespace {

constexpr std::array<unsigned char, 8> kMagic = {0x89, 'Q', 'V', 'S', 'A', 'V', 'E', 0x1A};
constexpr std::size_t kHeaderFields = 7;                      // the magic's word, then six values
constexpr std::size_t kHeaderSize = (kHeaderFields + 1) * 8;  // and the header's own checksum
static_assert(kHeaderSize == kRecordHeaderSize);
// One page for the header plus the longest tail rounded up: 32767 bytes take 8 pages, so a record
// spans at most 9, or 36864 bytes.
constexpr int64_t kMostPages = 1 + (kLongestRecordedTail + kRecordPage - 1) / kRecordPage;
// Past this, a record's end would not fit in a file offset.
constexpr int64_t kLastRecordAt =
    (std::numeric_limits<int64_t>::max() - kMostPages * kRecordPage) / kRecordPage * kRecordPage;

// An offset already on a boundary stays: 4096 gives 4096, 4097 gives 8192. The sum must not
// overflow, so offsets read from a file are bounded first.
int64_t RoundUpToPage(int64_t offset) {
  return (offset + kRecordPage - 1) / kRecordPage * kRecordPage;
}

// Little-endian, whatever the machine: the file may move to another.
void PutWord(std::string& out, uint64_t value) {
  for (int byte = 0; byte < 8; ++byte)
    out += static_cast<char>((value >> (8 * byte)) & 0xFF);
}

// Starts at the highest byte to undo `PutWord`. The caller makes sure that 8 bytes follow `at`.
uint64_t GetWord(std::string_view in, std::size_t at) {
  uint64_t value = 0;
  for (int byte = 7; byte >= 0; --byte)
    value = (value << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(byte)]);
  return value;
}

// The order of the words is the format: `HeaderAt` reads them back at offsets 8 to 48, and the
// last word, at 56, sums the 56 bytes before it.
std::string Header(const SaveRecord& record) {
  std::string header(reinterpret_cast<const char*>(kMagic.data()), kMagic.size());
  for (const int64_t value : {record.at, record.oldLength, record.tailOffset, record.newLength}) {
    PutWord(header, static_cast<uint64_t>(value));
  }
  PutWord(header, record.newTailSum);
  PutWord(header, record.oldTailSum);
  PutWord(header, Checksum64(header));
  return header;
}

// Every value must be one a save could have written at `at`. Each comparison is made so that
// nothing computed from a field can overflow: the fields are bounded by `at` before any sum.
bool Consistent(const SaveRecord& r, int64_t at) {
  // A header copied to another offset fails here, since it names the place it was written for.
  if (r.at != at || at < 0 || at > kLastRecordAt || at % kRecordPage != 0)
    return false;
  // The old tail may be empty, but the new one may not.
  if (r.tailOffset < 0 || r.tailOffset > r.oldLength || r.oldLength > at ||
      r.tailOffset >= r.newLength || r.newLength > at) {
    return false;
  }
  // The record must start on the first boundary at or past the longer length: with lengths 5000
  // and 4990 that is 8192, and 12288 would be refused.
  return r.TailLength() <= kLongestRecordedTail &&
         r.oldLength - r.tailOffset <= kLongestRecordedTail &&
         at - std::max(r.oldLength, r.newLength) < kRecordPage;
}

std::optional<SaveRecord> HeaderAt(std::string_view bytes, int64_t at) {
  // The size is tested first, so that neither the magic nor the words are read past the end.
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0)
    return std::nullopt;
  if (GetWord(bytes, kHeaderSize - 8) != Checksum64(bytes.substr(0, kHeaderSize - 8)))
    return std::nullopt;
  SaveRecord record;
  record.at = static_cast<int64_t>(GetWord(bytes, 8));
  record.oldLength = static_cast<int64_t>(GetWord(bytes, 16));
  record.tailOffset = static_cast<int64_t>(GetWord(bytes, 24));
  record.newLength = static_cast<int64_t>(GetWord(bytes, 32));
  record.newTailSum = GetWord(bytes, 40);
  record.oldTailSum = GetWord(bytes, 48);
  if (!Consistent(record, at))
    return std::nullopt;
  return record;
}

}  // namespace

int64_t SaveRecord::End() const {
  // With `at` 8192 and a tail of 100 bytes, the record ends at 16384 and the tail's copy starts at
  // 16284.
  return at + kRecordPage + RoundUpToPage(TailLength());
}

SaveRecord PlanRecord(int64_t tailOffset, std::string_view newTail, std::string_view oldTail) {
  // Checked before planning, because `Consistent` would refuse a longer tail when the record is
  // looked for.
  if (static_cast<int64_t>(std::max(newTail.size(), oldTail.size())) > kLongestRecordedTail)
    throw Failure(failure_code::kOverflow, "the tail is too long to be saved safely");
  SaveRecord record;
  record.tailOffset = tailOffset;
  record.oldLength = tailOffset + static_cast<int64_t>(oldTail.size());
  record.newLength = tailOffset + static_cast<int64_t>(newTail.size());
  record.at = RoundUpToPage(std::max(record.oldLength, record.newLength));
  record.newTailSum = Checksum64(newTail);
  record.oldTailSum = Checksum64(oldTail);
  return record;
}

std::string HeaderAndZeros(const SaveRecord& record) {
  std::string bytes = Header(record);
  bytes.resize(static_cast<std::size_t>(record.End() - record.at), '\0');
  return bytes;
}

bool MayEndInRecord(int64_t fileLength) {
  return fileLength >= kRecordPage && fileLength % kRecordPage == 0;
}

int64_t RecordSearchSpan(int64_t fileLength) {
  // The file's length is a multiple of the page here if `MayEndInRecord` held, so the span starts
  // on a page boundary too.
  return std::min(fileLength, kMostPages * kRecordPage);
}

std::optional<SaveRecord> FindRecord(std::string_view lastBytes, int64_t fileLength) {
  if (!MayEndInRecord(fileLength))
    return std::nullopt;
  const int64_t first = fileLength - static_cast<int64_t>(lastBytes.size());
  // Starts at the last page because a record cut short may end right after its header page. For a
  // length of 16384 it tries 12288, 8192, 4096 and 0, as far as `lastBytes` reaches.
  for (int64_t at = fileLength - kRecordPage; at >= first; at -= kRecordPage) {
    const auto header = HeaderAt(lastBytes.substr(static_cast<std::size_t>(at - first)), at);
    if (header)
      return header;
  }
  return std::nullopt;
}

}  // namespace quorvel
