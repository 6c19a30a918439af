#include "core/track_scan.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "core/byte_class.h"
#include "core/checked16.h"
#include "core/naming_rules.h"
#include "core/tail_layout.h"

namespace quorvel {
namespace {

constexpr int16_t kRunEndsWithoutName = 7;

// The scan reads one byte past the most it examines: the one whose count ends it.
constexpr int32_t kMostRead = kMostBytesExamined + 1;
static_assert(kMostBytesExamined == std::numeric_limits<int16_t>::max(),
              "the scan's limit is where bytesSeen, an int16_t, can count no further");

// A run has just ended at a byte that is not printable. Only a run that ends in the name ending
// is a name; any other run counts towards the run ends that stop the scan. Inlined into the
// scan's loop, where it runs once per name: the call alone cost 7% of a listing's instructions.
[[gnu::always_inline]] inline void EndRun(Editor& editor, std::string_view run) {
  EditorState& s = editor.state;
  const std::string_view tail = run.substr(run.size() - std::min(run.size(), kNameEnding.size()));
  // Four bytes at most, copied in place: assign's general path cost a tenth of a whole listing.
  if (s.runTail.size() != tail.size())
    s.runTail.resize(tail.size());
  if (tail.size() == kNameEnding.size())
    std::memcpy(s.runTail.data(), tail.data(), kNameEnding.size());
  else
    std::copy(tail.begin(), tail.end(), s.runTail.begin());
  Increment16(s.missCount);
  if (tail == kNameEnding) {
    editor.window.ListInsert(run, 0);
    Increment16(s.nameCount);
    s.firstNamePos = s.runStartPos;
    s.missCount = 0;
  }
  s.runText.Clear();
}

void ReadTailByte(Editor& editor) {
  EditorState& s = editor.state;
  if (s.fileNum == 0)
    return;
  editor.files.ReadRecord(s.fileNum, s.bytePos, s.byteCell);
  const char c = s.byteCell[0];
  if (IsPrintable(c)) {
    s.runText.Prepend(c);
    s.runStartPos = s.bytePos;
  } else {
    EndRun(editor, s.runText.View());
  }
  if (s.bytesSeen < kTrailerLength) {
    s.trailer.insert(s.trailer.begin(), c);
  } else if (s.bytesSeen == kTrailerLength) {
    s.separator.assign(1, c);
  }
  Increment16(s.bytesSeen);
}

// Counts `count` more bytes as examined, the last of them `last`, as ReadTailByte would one by one.
void CountExamined(EditorState& s, std::size_t count, char last) {
  s.byteCell.resize(1);
  s.byteCell.front() = last;
  s.bytesSeen = static_cast<int16_t>(s.bytesSeen + static_cast<int16_t>(count));
  s.bytePos -= static_cast<int32_t>(count);
}

// Examines, run by run, the bytes from bytePos down that the file services hold in memory,
// leaving the state as ReadTailByte would byte after byte. A run read whole from memory goes to
// the list from there, never copied into runText. It stops where a byte needs more: the trailer,
// the separator, a read, the bytesSeen limit, the start of the file or the end of the scan.
void ReadHeldRuns(Editor& editor) {
  EditorState& s = editor.state;
  if (s.bytesSeen <= kTrailerLength)
    return;
  const std::string_view held = editor.files.CachedRecordsThrough(s.fileNum, s.bytePos);
  const char* end = held.data() + held.size();  // just past the byte at bytePos
  while (s.missCount < kRunEndsWithoutName && s.bytePos > 0) {
    const std::size_t limit = std::min<std::size_t>(
        static_cast<std::size_t>(end - held.data()),
        static_cast<std::size_t>(std::numeric_limits<int16_t>::max() - s.bytesSeen));
    const std::size_t stretch = PrintableRunBefore(end, limit);
    const std::string_view bytes(end - stretch, stretch);
    if (stretch > 0)
      s.runStartPos = s.bytePos - static_cast<int32_t>(stretch) + 1;
    if (stretch == limit) {
      // The byte that ends this run is not at hand: keep what there is for ReadTailByte.
      if (stretch > 0) {
        s.runText.Prepend(bytes);
        CountExamined(s, stretch, bytes.front());
      }
      return;
    }
    // The byte before the stretch is held, is not printable, and fits under the limit.
    std::string_view run = bytes;
    if (s.runText.Size() > 0) {
      s.runText.Prepend(bytes);
      run = s.runText.View();
    }
    end -= stretch + 1;
    CountExamined(s, stretch + 1, *end);
    EndRun(editor, run);
  }
}

// Returns true when position 1 was examined before the scan gave up looking for more names.
bool ScanBackwards(Editor& editor) {
  EditorState& s = editor.state;
  while (s.missCount < kRunEndsWithoutName) {
    ReadHeldRuns(editor);
    if (s.bytePos == 0)
      return true;
    if (s.missCount >= kRunEndsWithoutName)
      return false;
    ReadTailByte(editor);
    s.bytePos -= 1;
    if (s.bytePos == 0)
      return true;
  }
  return false;
}

}  // namespace

bool ScanFromEnd(Editor& editor) {
  EditorState& s = editor.state;
  s.bytePos = s.fileLen;
  s.trailer.clear();
  s.bytesSeen = 0;
  s.runText.Clear();
  editor.files.ReadNoLowerThan(s.fileNum, std::max(0, s.fileLen - kMostRead));
  return ScanBackwards(editor);
}

}  // namespace quorvel
