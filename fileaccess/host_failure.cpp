#include "fileaccess/host_failure.h"

#include <cerrno>
#include <cstring>

namespace quorvel {

int16_t FailureCodeForErrno(int error) {
  using namespace failure_code;
  switch (error) {
    case EBADF:
      return kBadFileNameOrNumber;
    case ENAMETOOLONG:
    case EILSEQ:
      return kBadFileName;
    case EIO:
      // Not the table's code for it, whose text speaks of a full disk: a failing device is not.
      return kDeviceError;
    case ENOENT:
    case ENOTDIR:
      return kPathNotFound;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return kDeviceUnavailable;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
      return kDiskFull;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    default:
      // Access denied, a read-only file system, a folder where a file was expected, a loop of
      // symbolic links, and anything else the file error table has no better word for.
      return kAccessDenied;
  }
}

Failure HostFailure(int error) {
  const int16_t code = FailureCodeForErrno(error);
  // The host's "Input/output error" says less than our words for a failing device.
  if (code == failure_code::kDeviceError)
    return Failure(code);
  return Failure(code, std::strerror(error));
}

}  // namespace quorvel
