/*
 * Decides whether the file behind the open handle is still the one a snapshot describes, notes the
 * state a failed save left behind, and finds out where written names ended up. `RememberDamage`
 * fills `before.damage`, which switches `Unchanged` to another comparison when the file is next
 * checked against that snapshot. All three functions take the handle from `editor.state.fileNum`,
 * so they must run before the file is closed.
 */
#include "core/save_checks.h"

#include <string_view>

#include "core/tail_layout.h"
#include "port/failure.h"

namespace quorvel {

bool Unchanged(Editor& editor, const TailSnapshot& before, const FileStamp& now) {
  FileServices& files = editor.files;
  const int16_t handle = editor.state.fileNum;
  if (!(files.Identity(handle) == before.identity))
    return false;
  // `scanStart` counts from 1 and file offsets from 0: a scan start of 101 reads from offset 100.
  const int64_t from = before.scanStart - 1;
  const int64_t tailFrom = LeadingSeparatorOffset(editor.state);
  // After a damaging save, `before.length` and `before.bytes` no longer describe the file, so the
  // tail is held against what `RememberDamage` kept; a part it could not get is skipped.
  if (before.damage) {
    const DamagedTail& damage = *before.damage;
    if ((damage.stamp && !(*damage.stamp == now)) ||
        files.ReadBytes(handle, from, static_cast<int64_t>(before.scanned.size())) !=
            before.scanned) {
      return false;
    }
    return !damage.bytes ||
           files.ReadBytes(handle, tailFrom, now.length - tailFrom) == *damage.bytes;
  }
  if (now.length != before.length)
    return false;
  const std::string current = files.ReadBytes(handle, from, before.length - from);
  const std::string_view view(current);
  return view.substr(0, before.scanned.size()) == before.scanned &&
         view.substr(before.scanned.size()) == before.bytes;
}

void RememberDamage(Editor& editor, TailSnapshot& before) {
  FileServices& files = editor.files;
  const int16_t handle = editor.state.fileNum;
  DamagedTail damage;
  // As much as the failing file still tells: what it can't is not compared.
  try {
    // Assigned before the read, so the stamp is kept even when reading the tail fails.
    damage.stamp = files.Stamp(handle);
    const int64_t tailFrom = LeadingSeparatorOffset(editor.state);
    damage.bytes = files.ReadBytes(handle, tailFrom, damage.stamp->length - tailFrom);
  } catch (const Failure&) {
  }
  before.damage = std::move(damage);
}

std::optional<std::string> WhereTheNamesWent(Editor& editor) {
  FileServices& files = editor.files;
  const int16_t handle = editor.state.fileNum;
  const std::string& path = editor.origin.path;
  if (files.StillNamedBy(handle, path))
    return std::nullopt;
  // The lookup missed the file, yet the host says the file is there still.
  const std::string now = files.PathNow(handle);
  if (now == path)
    return std::nullopt;
  const std::string start = "The file " + path + " was ";
  try {
    // Asked before the empty path is looked at, so that a deleted file isn't reported as moved or
    // replaced.
    if (files.LinkCount(handle) == 0) {
      return start +
             "deleted while the names were written into it, so they are in no file. "
             "The names weren't saved.";
    }
  } catch (const Failure&) {
    // Whether it still has a name can't be told; where it is now may still be.
  }
  if (now.empty()) {
    return start +
           "moved or replaced while the names were written into it: they went into the "
           "file that was there when the save began, not into the one there now.";
  }
  return start + "moved to " + now + " while the names were written into it: they were saved " +
         "there, not in " + path + ".";
}

}  // namespace quorvel
