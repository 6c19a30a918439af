#include "core/read_back_check.h"

#include "core/list_only_port.h"
#include "core/tail_write_back.h"
#include "core/track_scan.h"
#include "fileaccess/memory_host_io.h"
#include "port/failure.h"

namespace quorvel {

ReadBack ScanOfSavedTail(Editor& editor, const std::string& tail) {
  const EditorState& s = editor.state;
  const TailSnapshot& before = *editor.origin.tail;
  const std::string path = "saved";
  MemoryHostIo io(path, before.scanned + tail);
  FileServices files(io);
  ListOnlyPort list;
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
                    c.trailer == s.trailer && BuildTail(check) == tail;
  return same ? ReadBack::kSame : ReadBack::kDifferent;
}

}  // namespace quorvel
