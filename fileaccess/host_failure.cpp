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
      return kDeviceIo;
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
      return kPathNotFound;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return kDeviceUnavailable;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    default:
      // Access denied, a read-only file system, a folder where a file was expected, and anything
      // else the file error table has no better word for.
      return kAccessDenied;
  }
}

Failure HostFailure(int error) {
  return Failure(FailureCodeForErrno(error), std::strerror(error));
}

}  // namespace quorvel
