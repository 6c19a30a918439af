#include "core/read_back_check.h"

#include <algorithm>
#include <string_view>

#include "core/list_only_port.h"
#include "core/track_scan.h"
#include "fileaccess/memory_host_io.h"
#include "port/failure.h"

namespace quorvel {
namespace {

// Takes the names of the check's scan, last first, and matches each against the saved tail from
// its end, so that nothing is copied or built again: the tail reads back the same when every name
// sits where Save put it, each after one separator, and the leading separator comes next.
class MatchingPort : public ListOnlyPort {
 public:
  MatchingPort(const std::string& tail, std::size_t trailerLength)
      : tail_(tail), cursor_(tail.size() - std::min(tail.size(), trailerLength + 1)) {}

  bool MatchedWhole() const { return matching_ && cursor_ == 0; }

  void ListInsert(std::string_view text, int16_t index) override {
    const std::size_t length = text.size();
    matching_ = matching_ && index == 0 && cursor_ > length &&
                tail_.compare(cursor_ - length, length, text) == 0 &&
                tail_[cursor_ - length - 1] == tail_.front();
    if (matching_)
      cursor_ -= length + 1;
  }

 private:
  std::string_view tail_;
  std::size_t cursor_;
  bool matching_ = true;
};

}  // namespace

ReadBack ScanOfSavedTail(Editor& editor, const std::string& tail) {
  const EditorState& s = editor.state;
  const TailSnapshot& before = *editor.origin.tail;
  const std::string path = "saved";
  MemoryHostIo io(path, before.scanned + tail);
  FileServices files(io);
  MatchingPort list(tail, s.trailer.size());
  Editor check(list, files);
  // The bytes before scanStart are never examined: positions shift by what is left out.
  const int32_t shift = before.scanStart - 1;
  bool reachedStart = false;
  try {
    files.OpenFile(path, file_mode::kRecords, 1, 1, {false, Access::kReadOnly});
    check.state.fileNum = 1;
    check.state.fileLen = files.FileSize(1);
    reachedStart = ScanFromEnd(check);
  } catch (const Failure& failure) {
    return failure.code() == failure_code::kOverflow ? ReadBack::kTooLong : ReadBack::kDifferent;
  }
  const EditorState& c = check.state;
  const bool same = reachedStart == editor.origin.reachedStart && c.nameCount == s.nameCount &&
                    c.firstNamePos + shift == s.firstNamePos && c.separator == s.separator &&
                    c.trailer == s.trailer && list.MatchedWhole();
  return same ? ReadBack::kSame : ReadBack::kDifferent;
}

}  // namespace quorvel
