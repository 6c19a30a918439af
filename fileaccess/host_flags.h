#pragma once

// The seam speaks POSIX's open flags, lock types and errors on every host. Where the C runtime
// has no such name, it is given one here, for the Win32 host to read.
#include <fcntl.h>

#include <cerrno>

#ifdef _WIN32
#ifndef O_CLOEXEC
#define O_CLOEXEC 0  // handles are never inherited unless asked
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0  // an ordinary file never blocks an open
#endif
#ifndef F_RDLCK
#define F_RDLCK 0
#define F_WRLCK 1
#define F_UNLCK 2
#endif
#ifndef UTIME_OMIT
#define UTIME_OMIT ((1L << 30) - 2L)
#endif
#endif
