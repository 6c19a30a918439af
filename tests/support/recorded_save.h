#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/recording_host_io.h"

namespace quorvel::testing {

struct NameEdit {
  int index;
  std::string name;
};

// A save of `before` with some names replaced, made by the editor's commands on a host in memory
// and recorded change by change. Throws std::logic_error where a step fails.
struct RecordedSave {
  std::string before;
  std::string after;
  std::vector<FileChange> changes;

  // The file as a kill leaves it after the first `count` changes.
  std::string KilledAfter(std::size_t count) const;
  // Killed once the save's record is whole and flushed, before the tail is written in place.
  std::string WithWholeRecord() const;
  // Killed after the record's first write, before its copy of the tail.
  std::string WithRecordCutShort() const;
};

RecordedSave RecordSave(const std::string& original, const std::vector<NameEdit>& edits);

}  // namespace quorvel::testing
