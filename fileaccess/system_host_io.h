#pragma once

// The host of the system the program runs on.
#ifdef _WIN32
#include "fileaccess/win32_host_io.h"
namespace quorvel {
using SystemHostIo = Win32HostIo;
}
#else
#include "fileaccess/posix_host_io.h"
namespace quorvel {
using SystemHostIo = PosixHostIo;
}
#endif
