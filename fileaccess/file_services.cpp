#include "fileaccess/file_services.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "fileaccess/host_failure.h"

namespace quorvel {
namespace {

constexpr int64_t kReadBlock = 64 * 1024;
constexpr std::size_t kMaxPendingBytes = 1024 * 1024;

bool ForbidsWriting(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

int OpenFlags(int16_t mode) {
  switch (mode) {
    case file_mode::kOutput:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case file_mode::kInput:
      return O_RDONLY;
    case file_mode::kAppend:
      return O_WRONLY | O_CREAT | O_APPEND;
    case file_mode::kRecords:
    case file_mode::kBinary:
      return O_RDWR | O_CREAT;
    default:
      throw Failure(failure_code::kBadFileMode);
  }
}

bool AddressesRecords(int16_t mode) {
  return mode == file_mode::kRecords || mode == file_mode::kBinary;
}

}  // namespace

FileServices::FileServices(HostIo& io) : io_(io) {}

FileServices::~FileServices() {
  for (auto& [handle, entry] : open_)
    io_.Close(entry.fd);
}

std::string FileServices::FindFile(const std::string& path) {
  if (path.empty())
    return {};
  struct stat info {};
  if (io_.Stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return {};
    throw HostFailure(errno);
  }
  if (!S_ISREG(info.st_mode))
    return {};
  return path.substr(path.find_last_of('/') + 1);
}

int16_t FileServices::NextFreeHandle() const {
  for (int16_t handle = 1; handle <= kHighestHandle; ++handle) {
    if (!open_.contains(handle))
      return handle;
  }
  throw Failure(failure_code::kTooManyFiles);
}

void FileServices::OpenFile(const std::string& path, int16_t mode, int16_t handle,
                            int16_t recordLength) {
  if (handle < 1 || handle > kHighestHandle)
    throw Failure(failure_code::kBadFileNameOrNumber);
  if (open_.contains(handle))
    throw Failure(failure_code::kFileAlreadyOpen);
  const int flags = OpenFlags(mode);
  if (mode == file_mode::kRecords && recordLength < 1) {
    throw Failure(failure_code::kBadRecordLength);
  }

  OpenEntry entry;
  entry.mode = mode;
  entry.recordLength = mode == file_mode::kRecords ? recordLength : 1;
  entry.fd = io_.Open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (entry.fd < 0 && AddressesRecords(mode) && ForbidsWriting(errno)) {
    entry.writeRefusal = errno;
    entry.fd = io_.Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  }
  if (entry.fd < 0)
    throw HostFailure(errno);
  open_.emplace(handle, std::move(entry));
}

FileServices::OpenEntry& FileServices::Entry(int16_t handle) {
  auto found = open_.find(handle);
  if (found == open_.end())
    throw Failure(failure_code::kBadFileNameOrNumber);
  return found->second;
}

int64_t FileServices::RecordOffset(const OpenEntry& entry, int32_t record) const {
  if (!AddressesRecords(entry.mode))
    throw Failure(failure_code::kBadFileMode);
  if (record < 1)
    throw Failure(failure_code::kBadRecordNumber);
  return (static_cast<int64_t>(record) - 1) * entry.recordLength;
}

void FileServices::CheckWritable(const OpenEntry& entry) const {
  if (entry.mode == file_mode::kInput)
    throw Failure(failure_code::kBadFileMode);
  if (entry.writeRefusal != 0)
    throw HostFailure(entry.writeRefusal);
}

void FileServices::FillCache(OpenEntry& entry, int64_t offset, int64_t count) {
  // Centred on the request, so a scan in either direction is served by few reads.
  const int64_t start = std::max<int64_t>(0, offset - (kReadBlock - count) / 2);
  std::string block(static_cast<std::size_t>(std::max(kReadBlock, count)), '\0');
  // Stops at the first short read that covers the request: the end of the file is near.
  const auto needed = static_cast<std::size_t>(offset + count - start);
  std::size_t filled = 0;
  while (filled < needed) {
    const ssize_t got = io_.Pread(entry.fd, block.data() + filled, block.size() - filled,
                                  static_cast<off_t>(start + static_cast<int64_t>(filled)));
    if (got < 0) {
      if (errno == EINTR)
        continue;
      throw HostFailure(errno);
    }
    if (got == 0)
      break;
    filled += static_cast<std::size_t>(got);
  }
  block.resize(filled);
  entry.cache = std::move(block);
  entry.cacheStart = start;
}

std::string FileServices::ReadBytes(int16_t handle, int64_t offset, int64_t count) {
  OpenEntry& entry = Entry(handle);
  WritePending(entry);
  const auto covered = [&] {
    return offset >= entry.cacheStart &&
           offset + count <= entry.cacheStart + static_cast<int64_t>(entry.cache.size());
  };
  if (!covered())
    FillCache(entry, offset, count);
  if (!covered())
    throw Failure(failure_code::kInputPastEnd);
  return entry.cache.substr(static_cast<std::size_t>(offset - entry.cacheStart),
                            static_cast<std::size_t>(count));
}

std::string FileServices::ReadRecord(int16_t handle, int32_t record) {
  OpenEntry& entry = Entry(handle);
  return ReadBytes(handle, RecordOffset(entry, record), entry.recordLength);
}

void FileServices::WriteRecord(int16_t handle, int32_t record, const std::string& data) {
  OpenEntry& entry = Entry(handle);
  const int64_t offset = RecordOffset(entry, record);
  CheckWritable(entry);
  if (data.size() > static_cast<std::size_t>(entry.recordLength)) {
    throw Failure(failure_code::kBadRecordLength);
  }
  entry.cache.clear();
  const bool continuesRun =
      offset == entry.pendingStart + static_cast<int64_t>(entry.pending.size());
  if (!continuesRun || entry.pending.size() >= kMaxPendingBytes)
    WritePending(entry);
  if (entry.pending.empty())
    entry.pendingStart = offset;
  entry.pending += data;
}

void FileServices::WritePending(OpenEntry& entry) {
  std::string run;
  run.swap(entry.pending);  // a failed run is dropped, never written again later
  std::size_t written = 0;
  while (written < run.size()) {
    const ssize_t put =
        io_.Pwrite(entry.fd, run.data() + written, run.size() - written,
                   static_cast<off_t>(entry.pendingStart + static_cast<int64_t>(written)));
    if (put < 0 && errno == EINTR)
      continue;
    if (put <= 0)
      throw HostFailure(put < 0 ? errno : EIO);
    written += static_cast<std::size_t>(put);
  }
}

struct stat FileServices::StatOf(OpenEntry& entry) {
  struct stat info {};
  if (io_.Fstat(entry.fd, &info) != 0)
    throw HostFailure(errno);
  return info;
}

int32_t FileServices::FileSize(int16_t handle) {
  OpenEntry& entry = Entry(handle);
  WritePending(entry);
  const auto size = StatOf(entry).st_size;
  if (size > std::numeric_limits<int32_t>::max())
    throw Failure(failure_code::kOverflow);
  return static_cast<int32_t>(size);
}

void FileServices::SetFileLength(int16_t handle, int64_t length) {
  OpenEntry& entry = Entry(handle);
  CheckWritable(entry);
  WritePending(entry);
  entry.cache.clear();
  if (io_.Ftruncate(entry.fd, static_cast<off_t>(length)) != 0)
    throw HostFailure(errno);
}

void FileServices::Flush(int16_t handle) {
  OpenEntry& entry = Entry(handle);
  WritePending(entry);
  if (io_.Fsync(entry.fd) != 0)
    throw HostFailure(errno);
}

FileIdentity FileServices::Identity(int16_t handle) {
  const struct stat info = StatOf(Entry(handle));
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

void FileServices::EnsureWritable(int16_t handle) {
  CheckWritable(Entry(handle));
}

void FileServices::CloseFile(int16_t handle) {
  auto found = open_.find(handle);
  if (found == open_.end())
    return;
  OpenEntry entry = std::move(found->second);
  open_.erase(found);
  try {
    WritePending(entry);
  } catch (...) {
    io_.Close(entry.fd);
    throw;
  }
  // Everything was written above; a failing close(2) can lose nothing more on this system.
  io_.Close(entry.fd);
}

}  // namespace quorvel
