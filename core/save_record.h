#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/tail_layout.h"

namespace quorvel {

// Before a save writes a tail in place, it appends a record of itself past both the old and the
// new end of the file: a header on a page of its own, zeros, and a copy of the new tail ending
// the file. A save cut short by a kill or a power loss is then finished or undone from it.
//
// The header sits at a page boundary and names that boundary, both lengths and the tail's
// offset, and carries checksums of the new tail, of the old bytes it replaces and of itself, so
// that no file's own bytes pass for a record.
inline constexpr int64_t kRecordPage = 4096;

// The longest tail a record holds, new or old: what a scan examines at most. No record claims
// more, so recovery never reads more for one.
inline constexpr int64_t kLongestRecordedTail = kMostBytesExamined;

inline constexpr int64_t kRecordHeaderSize = 64;
// What a save writes just after the header, flushed, before it writes a byte in place: without
// it the bytes in place must be the old ones or already the new ones, with it they may be any mix
// of the two.
inline constexpr std::string_view kInPlaceMark = "QVINPLCE";

struct SaveRecord {
  int64_t at = 0;          // the header's offset, on a page boundary past both lengths
  int64_t oldLength = 0;   // the file's length before the save
  int64_t tailOffset = 0;  // where the new tail goes, and the old one began
  int64_t newLength = 0;   // the file's length after the save
  uint64_t newTailSum = 0;
  uint64_t oldTailSum = 0;

  int64_t TailLength() const { return newLength - tailOffset; }
  // The file's length while the whole record ends it: always on a page boundary.
  int64_t End() const;
  // Where the copy of the new tail starts: it ends the record.
  int64_t CopyOffset() const { return End() - TailLength(); }
  int64_t MarkOffset() const { return at + kRecordHeaderSize; }
};

// The record of a save that writes `newTail` from `tailOffset` on over `oldTail`, the bytes from
// there to the old end. Throws Failure when the tail is longer than a record holds.
SaveRecord PlanRecord(int64_t tailOffset, std::string_view newTail, std::string_view oldTail);

// The record's first write: its header, then zeros up to its end, so that a record cut short
// anywhere ends in zeros and never in part of a tail.
std::string HeaderAndZeros(const SaveRecord& record);

// Whether a file of this length may end in a record: only then is it worth reading for one.
bool MayEndInRecord(int64_t fileLength);

// How many of a file's last bytes FindRecord needs.
int64_t RecordSearchSpan(int64_t fileLength);

// The record whose header lies in `lastBytes`, the end of a file of `fileLength` bytes, nearest
// that end; a record cut short is found as well as a whole one. Only a header whose every field
// a save could have written is taken, so that nothing computed from one overflows.
std::optional<SaveRecord> FindRecord(std::string_view lastBytes, int64_t fileLength);

}  // namespace quorvel
