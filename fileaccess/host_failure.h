#pragma once

#include <cstdint>

#include "port/failure.h"

namespace quorvel {

// The one place where host errors become failure codes.
int16_t FailureCodeForErrno(int error);

// A Failure for errno `error`, carrying the host's reason.
Failure HostFailure(int error);

}  // namespace quorvel
