#include "fileaccess/win32_host_io.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "fileaccess/win32_errors.h"

// The status of the thread's last failed native call, which tells a file waiting to be deleted
// from one that may not be opened; both are ERROR_ACCESS_DENIED to GetLastError.
extern "C" __declspec(dllimport) LONG NTAPI RtlGetLastNtStatus();

namespace quorvel {
namespace {

constexpr int kFirstFd = 3;
constexpr LONG kDeletePending = static_cast<LONG>(0xC0000056);
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A folder opens too, so that it is told as "not an ordinary file" rather than refused.
constexpr DWORD kOpenFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS;
// Windows counts file times in 100 ns from 1601; POSIX counts from 1970.
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksTo1970 = 116'444'736'000'000'000;
// One ReadFile or WriteFile moves at most a DWORD of bytes; the callers loop over short counts.
constexpr size_t kLargestTransfer = 1u << 30;

int Fail(int error) {
  errno = error;
  return -1;
}

void FailOpen() {
  const DWORD error = GetLastError();
  errno = error == ERROR_ACCESS_DENIED && RtlGetLastNtStatus() == kDeletePending
              ? ENOENT
              : ErrnoForWin32Error(error);
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

// The full path of `path`, with `\\?\` before it so that no 260-character limit applies; empty,
// with errno set, where it has none.
std::wstring SystemPath(const char* path) {
  if (*path == '\0') {
    errno = ENOENT;
    return {};
  }
  const std::wstring wide = WideFromUtf8(path);
  if (wide.empty()) {
    errno = EILSEQ;
    return {};
  }
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) {
      FailWithLastError();
      return {};
    }
    const bool fits = length < full.size();
    full.resize(length);
    if (fits)
      break;
  }
  if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\"))
    return full;
  if (StartsWith(full, L"\\\\"))
    return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

struct timespec TimeOf(const LARGE_INTEGER& ticks) {
  const int64_t since1970 = ticks.QuadPart - kTicksTo1970;
  int64_t seconds = since1970 / kTicksPerSecond;
  int64_t rest = since1970 % kTicksPerSecond;
  if (rest < 0) {
    seconds -= 1;
    rest += kTicksPerSecond;
  }
  return {static_cast<time_t>(seconds), static_cast<long>(rest * 100)};
}

FILETIME FileTimeOf(const struct timespec& when) {
  const auto ticks = static_cast<uint64_t>(static_cast<int64_t>(when.tv_sec) * kTicksPerSecond +
                                           when.tv_nsec / 100 + kTicksTo1970);
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// A file deleted while open keeps its name on Windows until its last handle closes, unless the
// file system removes names at once; either way the name will not last, so it names no file here.
bool DeletePending(HANDLE handle) {
  FILE_STANDARD_INFO standard;
  return GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) &&
         standard.DeletePending;
}

// Opens `name` as CreateFileW does, but fails with ENOENT for a file that is to be deleted.
HANDLE OpenNamed(const std::wstring& name, DWORD access, DWORD disposition) {
  const HANDLE handle =
      CreateFileW(name.c_str(), access, kShareAll, nullptr, disposition, kOpenFlags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    FailOpen();
    return handle;
  }
  if (DeletePending(handle)) {
    CloseHandle(handle);
    errno = ENOENT;
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

int Describe(HANDLE handle, bool withTimes, FileStatus* status) {
  *status = {};
  const DWORD type = GetFileType(handle);
  if (type != FILE_TYPE_DISK) {
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR)
      return FailWithLastError();
    return 0;  // a console, a printer, a pipe: kOther
  }
  BY_HANDLE_FILE_INFORMATION info;
  FILE_STANDARD_INFO standard;
  if (!GetFileInformationByHandle(handle, &info) ||
      !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard)) {
    return FailWithLastError();
  }
  status->kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::kDirectory
                                                                         : FileKind::kOrdinary;
  status->size = standard.EndOfFile.QuadPart;
  status->device = info.dwVolumeSerialNumber;
  status->index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  status->links = standard.DeletePending ? 0 : info.nNumberOfLinks;
  if (withTimes) {
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
      return FailWithLastError();
    status->modified = TimeOf(basic.LastWriteTime);
    status->changed = TimeOf(basic.ChangeTime);
  }
  return 0;
}

OVERLAPPED At(int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return at;
}

bool SetLength(HANDLE handle, int64_t length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  return SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end) != 0;
}

bool LockWhole(HANDLE handle, short type) {
  OVERLAPPED whole{};
  const DWORD flags =
      LOCKFILE_FAIL_IMMEDIATELY | (type == F_WRLCK ? DWORD{LOCKFILE_EXCLUSIVE_LOCK} : DWORD{0});
  return LockFileEx(handle, flags, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

void UnlockWhole(HANDLE handle) {
  OVERLAPPED whole{};
  UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &whole);
}

}  // namespace

Win32HostIo::~Win32HostIo() {
  for (const auto& [fd, open] : open_)
    CloseHandle(open.handle);
}

Win32HostIo::OpenHandle* Win32HostIo::Find(int fd) {
  const std::lock_guard<std::mutex> guard(mutex_);
  const auto found = open_.find(fd);
  if (found == open_.end()) {
    errno = EBADF;
    return nullptr;
  }
  return &found->second;
}

int Win32HostIo::Open(const char* path, int flags, mode_t) {
  const std::wstring name = SystemPath(path);
  if (name.empty())
    return -1;
  const int access = flags & O_ACCMODE;
  OpenHandle opened;
  opened.readable = access != O_WRONLY;
  opened.writable = access != O_RDONLY;
  opened.append = (flags & O_APPEND) != 0;
  const DWORD wanted =
      (opened.readable ? GENERIC_READ : DWORD{0}) | (opened.writable ? GENERIC_WRITE : DWORD{0});
  const DWORD disposition = (flags & O_CREAT) != 0 ? OPEN_ALWAYS : OPEN_EXISTING;
  opened.handle = OpenNamed(name, wanted, disposition);
  if (opened.handle == INVALID_HANDLE_VALUE)
    return -1;
  if ((flags & O_TRUNC) != 0 && opened.writable && !SetLength(opened.handle, 0)) {
    const int failed = FailWithLastError();
    CloseHandle(opened.handle);
    return failed;
  }
  const std::lock_guard<std::mutex> guard(mutex_);
  int fd = kFirstFd;
  while (open_.contains(fd))
    ++fd;
  open_.emplace(fd, opened);
  return fd;
}

int Win32HostIo::Stat(const char* path, FileStatus* status) {
  const std::wstring name = SystemPath(path);
  if (name.empty())
    return -1;
  // Asks for no access at all: what another program's sharing denies does not stop a look.
  const HANDLE handle = OpenNamed(name, 0, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE)
    return -1;
  const int result = Describe(handle, false, status);
  const int error = errno;
  CloseHandle(handle);
  errno = error;
  return result;
}

int Win32HostIo::Fstat(int fd, FileStatus* status) {
  const OpenHandle* open = Find(fd);
  return open ? Describe(open->handle, false, status) : -1;
}

int Win32HostIo::FstatTimes(int fd, FileStatus* status) {
  const OpenHandle* open = Find(fd);
  return open ? Describe(open->handle, true, status) : -1;
}

ssize_t Win32HostIo::Pread(int fd, void* buffer, size_t count, int64_t offset) {
  const OpenHandle* open = Find(fd);
  if (!open)
    return -1;
  if (!open->readable)
    return Fail(EBADF);
  if (offset < 0)
    return Fail(EINVAL);
  OVERLAPPED at = At(offset);
  DWORD got = 0;
  if (!ReadFile(open->handle, buffer, static_cast<DWORD>(std::min(count, kLargestTransfer)), &got,
                &at)) {
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : FailWithLastError();
  }
  return static_cast<ssize_t>(got);
}

ssize_t Win32HostIo::Pwrite(int fd, const void* buffer, size_t count, int64_t offset) {
  const OpenHandle* open = Find(fd);
  if (!open)
    return -1;
  if (!open->writable)
    return Fail(EBADF);
  if (offset < 0)
    return Fail(EINVAL);
  // At the end, whatever the offset, where the file was opened to append: as Linux does.
  OVERLAPPED at = open->append ? At(-1) : At(offset);
  DWORD put = 0;
  if (!WriteFile(open->handle, buffer, static_cast<DWORD>(std::min(count, kLargestTransfer)), &put,
                 &at)) {
    return FailWithLastError();
  }
  return static_cast<ssize_t>(put);
}

int Win32HostIo::Ftruncate(int fd, int64_t length) {
  const OpenHandle* open = Find(fd);
  if (!open)
    return -1;
  if (!open->writable || length < 0)
    return Fail(EINVAL);
  return SetLength(open->handle, length) ? 0 : FailWithLastError();
}

int Win32HostIo::Fsync(int fd) {
  const OpenHandle* open = Find(fd);
  if (!open)
    return -1;
  // Windows refuses to flush a handle that can't write; it has nothing of its own to flush.
  if (!open->writable)
    return 0;
  return FlushFileBuffers(open->handle) ? 0 : FailWithLastError();
}

int Win32HostIo::Close(int fd) {
  HANDLE handle = nullptr;
  {
    const std::lock_guard<std::mutex> guard(mutex_);
    const auto found = open_.find(fd);
    if (found == open_.end())
      return Fail(EBADF);
    handle = found->second.handle;
    open_.erase(found);
  }
  return CloseHandle(handle) ? 0 : FailWithLastError();
}

int Win32HostIo::Lock(int fd, short type) {
  OpenHandle* open = Find(fd);
  if (!open)
    return -1;
  if (type == F_WRLCK ? !open->writable : type == F_RDLCK && !open->readable)
    return Fail(EBADF);
  // Windows stacks a second lock on the first rather than changing it, and a shared lock stops
  // even its own handle's writes: the one held goes first.
  const short held = std::exchange(open->lock, F_UNLCK);
  if (held != F_UNLCK)
    UnlockWhole(open->handle);
  if (type == F_UNLCK || LockWhole(open->handle, type)) {
    open->lock = type;
    return 0;
  }
  const DWORD error = GetLastError();
  // The lock held before is taken again where it can be, as a refused change on Linux keeps it.
  if (held != F_UNLCK && LockWhole(open->handle, held))
    open->lock = held;
  return Fail(error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING
                  ? EAGAIN
                  : ErrnoForWin32Error(error));
}

int Win32HostIo::Futimens(int fd, const struct timespec times[2]) {
  const OpenHandle* open = Find(fd);
  if (!open)
    return -1;
  const bool setsAccess = times[0].tv_nsec != UTIME_OMIT;
  const bool setsModified = times[1].tv_nsec != UTIME_OMIT;
  const FILETIME accessed = setsAccess ? FileTimeOf(times[0]) : FILETIME{};
  const FILETIME modified = setsModified ? FileTimeOf(times[1]) : FILETIME{};
  if (!SetFileTime(open->handle, nullptr, setsAccess ? &accessed : nullptr,
                   setsModified ? &modified : nullptr)) {
    return FailWithLastError();
  }
  return 0;
}

ssize_t Win32HostIo::PathOf(int fd, char* buffer, size_t size) {
  const OpenHandle* open = Find(fd);
  if (!open)
    return -1;
  // Linux names a deleted file "... (deleted)"; here it has no path.
  if (DeletePending(open->handle))
    return Fail(ENOENT);
  std::wstring wide(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(open->handle, wide.data(), static_cast<DWORD>(wide.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0)
      return FailWithLastError();
    const bool fits = length < wide.size();
    wide.resize(length);
    if (fits)
      break;
  }
  // The prefix that lifts the length limit is not part of the name a person knows.
  if (StartsWith(wide, L"\\\\?\\UNC\\"))
    wide = L"\\\\" + wide.substr(8);
  else if (StartsWith(wide, L"\\\\?\\"))
    wide = wide.substr(4);
  const std::string path = Utf8FromWide(wide);
  const size_t length = std::min(size, path.size());
  std::memcpy(buffer, path.data(), length);
  return static_cast<ssize_t>(length);
}

}  // namespace quorvel
