#pragma once

#include <string>

#include "fileaccess/file_services.h"

namespace quorvel::testing {

// One record as a value, for assertions.
inline std::string Record(FileServices& files, int16_t handle, int32_t record) {
  std::string cell;
  files.ReadRecord(handle, record, cell);
  return cell;
}

}  // namespace quorvel::testing
