/*
 * Opens tracks made byte by byte and checks which names the scan lists, what it records for later
 * edits and saves, and what the user is told. The scan runs from the last byte towards the start,
 * takes the last four bytes as the trailer and the one before them as the separator, and lists the
 * runs that read as names. It ends well in the non-printable bytes before the first name; reaching
 * the start of the file or having to examine more than 32767 bytes is reported. A failure before
 * the list is emptied changes nothing, while a later one keeps the names found so far.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/editor_fixture.h"
#include "support/example_track.h"
#include "support/message_flags.h"
#include "tools/track_generator.h"

namespace quorvel::testing {
namespace {

using namespace std::string_literals;

// One body byte, eight zero bytes, a.jam, b\c.jam, the trailer: 27 bytes.

std::string NotATrack(const std::string& path) {
  return "The file " + path + " is't a track file.";
}

class TrackScanTest : public EditorTest {};

TEST_F(TrackScanTest, ListsTheExampleInFileOrderAndRecordsTheTail) {
  ASSERT_EQ(kExample.size(), 27u);
  const std::string path = MakeTrack(kExample);
  Open(path);

  EXPECT_EQ(window.names(), (std::vector<std::string>{"a.jam", "b\\c.jam"}));
  EXPECT_EQ(state().nameCount, 2);
  // Positions count from 1, and a.jam follows one body byte and eight zero bytes.
  EXPECT_EQ(state().firstNamePos, 10);
  EXPECT_EQ(state().separator, "\0"s);
  EXPECT_EQ(state().trailer, kTrailer);
  EXPECT_EQ(window.caption, path);
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(window.filters, (std::vector<std::string>{"Track File (*.DAT)|*.DAT"}));
  // Positions 27 down to 2 were examined; position 1 was not.
  EXPECT_EQ(state().bytesSeen, 26);
  EXPECT_EQ(state().bytePos, 1);
  EXPECT_FALSE(window.busy);
  EXPECT_EQ(files.NextFreeHandle(), 1) << "the track file must be closed";
}

struct ScanCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> names;
  // A reported file can still have names: those found before the scan reached its start stay in
  // the list.
  bool reportedNotATrack;
};

class ScanCases : public EditorTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanCases, ListsTheNamesAndReportsFilesThatAreNotTracks) {
  const ScanCase& c = GetParam();
  const std::string path = MakeTrack(c.bytes);
  Open(path);
  EXPECT_EQ(window.names(), c.names);
  EXPECT_EQ(state().nameCount, static_cast<int16_t>(c.names.size()));
  if (c.reportedNotATrack) {
    EXPECT_EQ(window.messages, (std::vector<MessageCall>{{NotATrack(path), 0, std::nullopt}}));
    EXPECT_EQ(window.caption, "Quorvel Editor");
  } else {
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(window.caption, path);
  }
  EXPECT_FALSE(window.busy);
  EXPECT_EQ(files.NextFreeHandle(), 1);
}

// Seven non-printable bytes at the end are enough to keep a.jam out of the list. A blank ends a
// run, so a b.jam gives b.jam, and junk is passed over because it lacks the suffix. \0x.jam lists
// its name and is reported all the same, since the scan reached the first byte.
INSTANTIATE_TEST_SUITE_P(
    Tails, ScanCases,
    ::testing::Values(
        ScanCase{"UpperCaseSuffixIsNoName", kBody + "a.jam\0b.JAM\0"s + kTrailer, {"a.jam"}, false},
        ScanCase{"PrintableTrailerIsOneRunEnd", kBody + "a.jam\0ABCD"s, {"a.jam"}, false},
        ScanCase{"OnlyPrintableBytes", "x.jam", {}, true},
        ScanCase{"ReachesTheStartAfterAName", "\0x.jam"s, {"x.jam"}, true},
        ScanCase{"OneByte", "\x01", {}, true},
        ScanCase{"LastSevenBytesNonPrintable", "\0a.jam"s + std::string(7, '\x01'), {}, true},
        ScanCase{"BlankEndsARun", kBody + "a b.jam\0"s + kTrailer, {"b.jam"}, false},
        ScanCase{"ExtraSeparatorsAndStrayRuns",
                 kBody + "a.jam\0\0junk\0b.jam\0"s + kTrailer,
                 {"a.jam", "b.jam"},
                 false}),
    [](const auto& row) { return std::string(row.param.label); });

TEST_F(TrackScanTest, ReachingTheStartKeepsWhatTheScanRecorded) {
  Open(MakeTrack("\0x.jam"s));
  EXPECT_EQ(state().firstNamePos, 2);
  // In a file of six bytes the trailer and the separator overlap the name: the last four bytes are
  // .jam and the one before them is x.
  EXPECT_EQ(state().separator, "x");
  EXPECT_EQ(state().trailer, ".jam");
}

TEST_F(TrackScanTest, NewScanReplacesTheListAndResetsTheEdit) {
  Open(MakeTrack(kExample));
  // Makes the difference 3 and fills the name field, so the values expected after the second scan
  // can't just be left from the first one.
  Edit(0, "abcd.jam");
  ASSERT_TRUE(window.saveEnabled);

  const std::string other = MakeTrack(kBody + "z.jam\0"s + kTrailer, "other.DAT");
  Open(other);
  EXPECT_EQ(window.names(), (std::vector<std::string>{"z.jam"}));
  EXPECT_EQ(window.difference, "0");
  EXPECT_EQ(window.nameField, "");
  EXPECT_FALSE(window.saveEnabled);
  EXPECT_FALSE(window.updateVisible);
  EXPECT_EQ(window.caption, other);
}

TEST_F(TrackScanTest, FailuresBeforeTheListIsEmptiedLeaveEverythingAsItWas) {
  Open(MakeTrack(kExample));
  const std::string empty = MakeTrack("", "empty.DAT");
  const std::string missing = dir.Path("missing.DAT");

  window.dialogAnswers.push_back(std::nullopt);  // cancelled
  OpenTrack(editor);
  EXPECT_TRUE(window.messages.empty());
  for (const std::string& path : {empty, missing}) {
    Open(path);
    EXPECT_EQ(window.messages.back(), (MessageCall{NotATrack(path), 0, std::nullopt}));
  }
  // The empty and the missing file add one message each; the cancelled dialog adds none.
  EXPECT_EQ(window.messages.size(), 2u);
  EXPECT_EQ(window.names(), (std::vector<std::string>{"a.jam", "b\\c.jam"}));
  EXPECT_FALSE(window.busy);
  EXPECT_EQ(files.NextFreeHandle(), 1);
}

// The list was emptied for the new file, so the caption names it and the user learns why the
// list is short.
TEST_F(TrackScanTest, ReadFailureAbandonsTheScanAndSaysWhy) {
  const std::string path = MakeTrack(kExample);
  // This is the scan's first read, so it fails before a name can be found, and the message counts
  // 0.
  io.Fail(HostCall::kPread, 1, EIO);
  Open(path);
  EXPECT_TRUE(window.names().empty());
  EXPECT_EQ(window.messages,
            (std::vector<MessageCall>{
                {"The file " + path +
                     " was read only in part: 0 names were found before "
                     "reading it failed: the device reported an input/output error.",
                 kWarningBox, std::nullopt}}));
  EXPECT_EQ(window.caption, path);
  EXPECT_FALSE(window.busy);
  EXPECT_EQ(files.NextFreeHandle(), 1);
}

// A signal that interrupts a read before it moved a byte costs the scan nothing: the read is
// made again, however often it happens.
TEST_F(TrackScanTest, AnInterruptedReadIsMadeAgain) {
  const std::string path = MakeTrack(kExample);
  // Three interruptions in a row, so a single retry wouldn't be enough. The count below shows that
  // at least a fourth read was made.
  io.Fail(HostCall::kPread, 1, EINTR, 3);
  Open(path);
  EXPECT_EQ(window.names(), (std::vector<std::string>{"a.jam", "b\\c.jam"}));
  EXPECT_TRUE(window.messages.empty());
  EXPECT_GT(io.Count(HostCall::kPread), 3);
}

// Cut short by another program between the open and the read, the file gives out before the scan
// does; the user is told so in words, never by a bare failure number.
TEST_F(TrackScanTest, AFileCutShortWhileOpenIsToldInWords) {
  const std::string path = MakeTrack(kExample);
  // Runs just before the first read, when the file has been opened at 27 bytes. Only three are
  // left by then, so the bytes at the end, where the scan begins, can't be delivered.
  io.Before(HostCall::kPread, 1, [&] { std::filesystem::resize_file(path, 3); });
  Open(path);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text,
            "The file " + path +
                " was read only in part: 0 names were found before reading it failed: the file "
                "ended sooner than it did when it was opened.");
}

TEST_F(TrackScanTest, ScanLongerThan32767BytesIsAbandonedKeepingItsNames) {
  // 40000 + 7 + 4 = 40011 bytes. The scan passes the trailer and a.jam and then finds nothing but
  // x, with no end to the run within 32767 bytes.
  const std::string path = MakeTrack(std::string(40000, 'x') + "\0a.jam\0"s + kTrailer);
  window.dialogAnswers.push_back(path);
  const OpenResult result = OpenTrack(editor);
  EXPECT_EQ(result.outcome, OpenOutcome::kAbandoned);
  EXPECT_EQ(result.fileLength, 40011);
  EXPECT_EQ(window.names(), (std::vector<std::string>{"a.jam"}));
  EXPECT_EQ(window.messages,
            (std::vector<MessageCall>{{"The file " + path +
                                           " was read only in part: 1 name was found before more "
                                           "than 32767 bytes would have to be examined.",
                                       kWarningBox, std::nullopt}}));
  EXPECT_EQ(window.caption, path);
  // The 32768th byte, at position 40011 - 32767, was taken into the run before the count failed.
  EXPECT_EQ(state().bytesSeen, 32767);
  EXPECT_EQ(state().bytePos, 7244);
  EXPECT_EQ(state().runStartPos, 7244);
  // Positions 7244 to 40000 hold 32757 x in a row, kept as one unfinished run that never became a
  // name.
  EXPECT_EQ(state().runText.Size(), 40000u - 7243u);
  EXPECT_EQ(state().byteCell, "x");
}

TEST_F(TrackScanTest, ListsANameOfAlmostTheWholeScanLength) {
  // The scan examines 4 + 1 + 32004 + 8 = 32017 bytes, which stays within 32767. It lists the name
  // although its 32000 characters before the suffix are far beyond the eight that an edited name
  // may have there.
  const std::string longName = std::string(32000, 'n') + ".jam";
  Open(MakeTrack(kBody + longName + "\0"s + kTrailer));
  EXPECT_EQ(window.names(), (std::vector<std::string>{longName}));
}

TEST_F(TrackScanTest, GeneratedTracksListTheirNames) {
  for (const uint32_t seed : {1u, 2u, 3u}) {
    tools::TrackSpec spec;
    spec.seed = seed;
    // The names given to the generator are also the expected list, so their order is checked as
    // well as their spelling. A failure prints the seed that led to it.
    spec.names = tools::MadeUpNames(40, seed);
    Open(MakeTrack(tools::MakeTrackBytes(spec)));
    EXPECT_EQ(window.names(), spec.names) << seed;
    EXPECT_TRUE(window.messages.empty()) << seed;
  }
}

}  // namespace
}  // namespace quorvel::testing
