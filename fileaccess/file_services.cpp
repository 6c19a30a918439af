/*
 * Gives numbered handles to open files and carries reads and writes between them and the host's
 * calls. Reads are served from one cached block per file; writes gather in a pending run that goes
 * out when a write elsewhere, a full run, a read the cache can't serve, a length query, a flush or
 * a close needs it. A file never has usable cached bytes and pending bytes at once: adding to the
 * run drops the cache, and filling the cache first writes the run. Failures are thrown, and a
 * pending run's failure surfaces in whichever call writes it out.
 */
#include "fileaccess/file_services.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>

#include "fileaccess/host_failure.h"

namespace quorvel {
namespace {

// FillCache multiplies the block size by eight each time and clamps it to these two, so one step
// leads from 8 KiB to 64 KiB: a short look at a file stays cheap and a long scan needs few reads.
constexpr int64_t kFirstReadBlock = 8 * 1024;
constexpr int64_t kLargestReadBlock = 64 * 1024;
#ifdef _WIN32
constexpr const char* kPathSeparators = "/\\";
// A path of 32,767 UTF-16 units, each of up to three bytes in UTF-8.
constexpr std::size_t kLongestPath = 3 * 32 * 1024;
#else
constexpr const char* kPathSeparators = "/";
constexpr std::size_t kLongestPath = PATH_MAX;
#endif

// The errors after which OpenFile tries again for reading only; any other error ends the open.
bool ForbidsWriting(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

// Only modes that can write honour `create`; opening for input, or for records read-only, never
// makes a file. An unknown mode throws here, before anything is opened.
int OpenFlags(int16_t mode, OpenIntent intent) {
  const int create = intent.create ? O_CREAT : 0;
  switch (mode) {
    case file_mode::kOutput:
      return O_WRONLY | create | O_TRUNC;
    case file_mode::kInput:
      return O_RDONLY;
    case file_mode::kAppend:
      return O_WRONLY | create | O_APPEND;
    case file_mode::kRecords:
    case file_mode::kBinary:
      return intent.access == Access::kReadOnly ? O_RDONLY : O_RDWR | create;
    default:
      throw Failure(failure_code::kBadFileMode);
  }
}

// Errors of a file system that keeps no locks, as opposed to a lock that another holds.
bool LocksUnsupported(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

// Takes the lock without waiting; returns 0, or errno where it failed. Where the file system
// keeps no locks, goes on without one.
int TakeLock(HostIo& io, int fd, LockKind kind) {
  if (io.Lock(fd, kind == LockKind::kShared ? F_RDLCK : F_WRLCK) == 0)
    return 0;
  return LocksUnsupported(errno) ? 0 : errno;
}

Failure LockFailure(int error) {
  // POSIX lets a conflicting lock be reported with either of these, so EACCES means a held lock
  // here and not a lack of permission.
  if (error == EAGAIN || error == EACCES)
    return Failure(failure_code::kLockedByOther, std::strerror(error));
  return HostFailure(error);
}

FileIdentity IdentityOf(const FileStatus& status) {
  return {status.device, status.index};
}

bool AddressesRecords(int16_t mode) {
  return mode == file_mode::kRecords || mode == file_mode::kBinary;
}

// Handles start at 1, so slot 0 of open_ stays unused and a file number of 0 can stand for no
// file.
bool ValidHandle(int16_t handle) {
  return handle >= 1 && handle <= FileServices::kHighestHandle;
}

// Kept out of line, so the checks on the per-byte path stay small.
[[noreturn, gnu::cold, gnu::noinline]] void Fail(int16_t code) {
  throw Failure(code);
}

}  // namespace

FileServices::FileServices(HostIo& io) : io_(io) {}

// Closes the descriptors without writing pending runs: bytes that must reach the file need a
// CloseFile or Flush before this.
FileServices::~FileServices() {
  for (const auto& entry : open_) {
    if (entry)
      io_.Close(entry->fd);
  }
}

std::string FileServices::FindFile(const std::string& path) {
  if (path.empty())
    return {};
  FileStatus status;
  if (io_.Stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return {};
    throw HostFailure(errno);
  }
  // A directory or device counts as not found, just as a missing file does.
  if (status.kind != FileKind::kOrdinary)
    return {};
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
  // name.
  return path.substr(path.find_last_of(kPathSeparators) + 1);
}

// Leans towards yes: a lookup that fails for another reason than absence, such as a directory that
// may not be searched, counts as something being there.
bool FileServices::AnythingAt(const std::string& path) {
  FileStatus status;
  return !path.empty() &&
         (io_.Stat(path.c_str(), &status) == 0 || (errno != ENOENT && errno != ENOTDIR));
}

// Finds the lowest free handle but does not reserve it: until OpenFile succeeds with it, the next
// call returns the same one.
int16_t FileServices::NextFreeHandle() const {
  for (int16_t handle = 1; handle <= kHighestHandle; ++handle) {
    if (!IsOpen(handle))
      return handle;
  }
  throw Failure(failure_code::kTooManyFiles);
}

// The entry is built aside and put into open_ as the last step, so an open that throws leaves the
// handle free.
void FileServices::OpenFile(const std::string& path, int16_t mode, int16_t handle,
                            int16_t recordLength, OpenIntent intent) {
  if (!ValidHandle(handle))
    throw Failure(failure_code::kBadFileNameOrNumber);
  if (IsOpen(handle))
    throw Failure(failure_code::kFileAlreadyOpen);
  const int flags = OpenFlags(mode, intent);
  if (mode == file_mode::kRecords && recordLength < 1) {
    throw Failure(failure_code::kBadRecordLength);
  }

  OpenEntry entry;
  entry.mode = mode;
  // Outside record mode a record is one byte, so record n is the byte at offset n - 1.
  entry.recordLength = mode == file_mode::kRecords ? recordLength : 1;
  // Without blocking: a FIFO put at the path after the lookup would wait for a writer, and
  // another program's lease would hold the open up for the kernel's lease-break time. Regular
  // files ignore the flag from then on.
  entry.fd = io_.Open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  // A file that may not be written is still opened for reading. The reason is kept in
  // writeRefusal, and CheckWritable throws it at the first attempt to write.
  if (entry.fd < 0 && AddressesRecords(mode) && intent.access == Access::kReadWrite &&
      ForbidsWriting(errno)) {
    entry.writeRefusal = errno;
    entry.fd = io_.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  }
  if (entry.fd < 0 && errno == EWOULDBLOCK)
    throw Failure(failure_code::kLockedByOther, "another program holds a lease on it");
  if (entry.fd < 0)
    throw HostFailure(errno);
  // A POSIX write lock needs a descriptor open for writing, so after the fall-back to reading an
  // exclusive lock is not even tried.
  const bool lockable =
      intent.lock && !(*intent.lock == LockKind::kExclusive && entry.writeRefusal);
  const int lockError = lockable ? TakeLock(io_, entry.fd, *intent.lock) : 0;
  // One look at the open file gives its kind and identity, and its size until something is
  // written. Only an ordinary file is ever read or written.
  FileStatus status;
  const bool looked = io_.Fstat(entry.fd, &status) == 0;
  if (!looked || status.kind != FileKind::kOrdinary || lockError != 0) {
    // Saved at once, since Close may change errno; it is used only where Fstat failed.
    const int error = errno;
    io_.Close(entry.fd);
    if (!looked)
      throw HostFailure(error);
    if (status.kind != FileKind::kOrdinary)
      throw Failure(failure_code::kNotOrdinaryFile);
    throw LockFailure(lockError);
  }
  entry.identity = IdentityOf(status);
  entry.readOnly = intent.access == Access::kReadOnly;
  entry.knownSize = status.size;
  // knownSize is forgotten when the file is written, while openLength stays as it was, for
  // SetFileLength to work out how far a cut reached.
  entry.openLength = status.size;
  if (open_.size() <= static_cast<std::size_t>(handle))
    open_.resize(static_cast<std::size_t>(handle) + 1);
  // Each entry has its own allocation, so growing open_ for another file leaves references from
  // Entry valid.
  open_[static_cast<std::size_t>(handle)] = std::make_unique<OpenEntry>(std::move(entry));
}

bool FileServices::IsOpen(int16_t handle) const {
  return ValidHandle(handle) && static_cast<std::size_t>(handle) < open_.size() &&
         open_[static_cast<std::size_t>(handle)];
}

FileServices::OpenEntry& FileServices::Entry(int16_t handle) {
  if (!IsOpen(handle))
    Fail(failure_code::kBadFileNameOrNumber);
  return *open_[static_cast<std::size_t>(handle)];
}

// Records count from 1, and the sum is done in 64 bits so large record numbers cannot overflow:
// record 3 of length 128 starts at (3 - 1) * 128 = 256.
int64_t FileServices::RecordOffset(const OpenEntry& entry, int32_t record) const {
  if (!AddressesRecords(entry.mode))
    Fail(failure_code::kBadFileMode);
  if (record < 1)
    Fail(failure_code::kBadRecordNumber);
  return (static_cast<int64_t>(record) - 1) * entry.recordLength;
}

// A file opened without the wish to write gives a mode error; one where the system refused writing
// gives the system's own reason from the open.
void FileServices::CheckWritable(const OpenEntry& entry) const {
  if (entry.mode == file_mode::kInput || entry.readOnly)
    throw Failure(failure_code::kBadFileMode);
  if (entry.writeRefusal != 0)
    throw HostFailure(entry.writeRefusal);
}

// Replaces the cache with a block around the request. With a block of 8192 and one byte wanted at
// offset 99999 of a 100000-byte file, start is 100000 - 7168 = 92832 and end is cut from 101024 to
// 100000. The caller must have written the pending run, and must check afterwards that the request
// is covered, as the file may end early.
void FileServices::FillCache(OpenEntry& entry, int64_t offset, int64_t count) {
  entry.nextBlockSize = std::clamp(entry.nextBlockSize * 8, kFirstReadBlock, kLargestReadBlock);
  const int64_t size = std::max(entry.nextBlockSize, count);
  // Mostly before the request, since the scan reads backwards; a reader going forwards still
  // gets an eighth of each block. Nothing before where the reader said it stops, unless asked.
  const int64_t start = std::max({int64_t{0}, std::min(entry.lowestRead, offset),
                                  std::min(offset, offset + count - size * 7 / 8)});
  // A block never reaches past the end the file had at its open: a small file costs a small one.
  int64_t end = start + size;
  if (entry.knownSize)
    end = std::min(end, std::max(*entry.knownSize, offset + count));
  // A block that reaches the one held from below grows it, so the bytes held are not read again.
  const int64_t heldEnd = entry.cacheStart + entry.cacheSize;
  // True when the new block starts below the held one, ends within or right at its edges, and both
  // together fit in the largest block. Only the gap in front is then read.
  const bool grows = entry.cacheSize > 0 && start < entry.cacheStart && end >= entry.cacheStart &&
                     end <= heldEnd && heldEnd - start <= kLargestReadBlock;
  const int64_t toRead = (grows ? entry.cacheStart : end) - start;
  auto block = std::make_unique_for_overwrite<char[]>(
      static_cast<std::size_t>(grows ? heldEnd - start : toRead));
  // Stops at the first short read that covers the request: the end of the file is near.
  const int64_t needed = grows ? toRead : offset + count - start;
  int64_t filled = 0;
  while (filled < needed) {
    const ssize_t got = io_.Pread(entry.fd, block.get() + filled,
                                  static_cast<std::size_t>(toRead - filled), start + filled);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      throw HostFailure(errno);
    }
    if (got == 0)
      break;
    filled += got;
  }
  if (grows && filled == toRead) {
    std::memcpy(block.get() + filled, entry.cache.get(), static_cast<std::size_t>(entry.cacheSize));
    filled += entry.cacheSize;
  }
  // hot_ may point into the old block, which the next line frees. Until here nothing held was
  // touched, so a failed read leaves the old cache usable.
  hot_ = {};
  entry.cache = std::move(block);
  entry.cacheStart = start;
  entry.cacheSize = filled;
}

// Only limits how far FillCache reads ahead of need; a request below the offset is still served.
void FileServices::ReadNoLowerThan(int16_t handle, int64_t offset) {
  Entry(handle).lowestRead = offset;
}

void FileServices::DropCache(OpenEntry& entry) {
  hot_ = {};
  entry.cacheSize = 0;
}

// Pending bytes rule the cache out, so a read always goes by way of WritePending and sees what was
// just written.
bool FileServices::CacheCovers(const OpenEntry& entry, int64_t offset, int64_t count) {
  return entry.pending.empty() && offset >= entry.cacheStart &&
         offset + count <= entry.cacheStart + entry.cacheSize;
}

std::string FileServices::ReadBytes(int16_t handle, int64_t offset, int64_t count) {
  OpenEntry& entry = Entry(handle);
  if (!CacheCovers(entry, offset, count)) {
    WritePending(entry);
    FillCache(entry, offset, count);
    // Still not covered after a fill means the file ends before the request does.
    if (!CacheCovers(entry, offset, count))
      throw Failure(failure_code::kInputPastEnd);
  }
  return std::string(entry.cache.get() + (offset - entry.cacheStart),
                     static_cast<std::size_t>(count));
}

void FileServices::ReadRecordThroughEntry(int16_t handle, int32_t record, std::string& cell) {
  OpenEntry& entry = Entry(handle);
  const int64_t offset = RecordOffset(entry, record);
  cell = ReadBytes(handle, offset, entry.recordLength);
  if (entry.recordLength == 1 && entry.pending.empty() &&
      entry.cacheStart + entry.cacheSize <= std::numeric_limits<int32_t>::max()) {
    // Lets later one-byte reads be answered straight from the block. The first record is
    // cacheStart + 1 because records count from 1, and the check above keeps every position in the
    // block within int32_t.
    hot_ = {handle, static_cast<int32_t>(entry.cacheStart + 1),
            static_cast<uint32_t>(entry.cacheSize), entry.cache.get()};
  }
}

void FileServices::WriteRecord(int16_t handle, int32_t record, const std::string& data) {
  OpenEntry& entry = Entry(handle);
  const int64_t offset = RecordOffset(entry, record);
  // Shorter data is accepted and written without padding; the rest of the record keeps its bytes.
  if (data.size() > static_cast<std::size_t>(entry.recordLength)) {
    Fail(failure_code::kBadRecordLength);
  }
  AddToPendingRun(entry, offset, data);
}

void FileServices::WriteBytes(int16_t handle, int64_t offset, std::string_view bytes) {
  OpenEntry& entry = Entry(handle);
  if (!AddressesRecords(entry.mode))
    Fail(failure_code::kBadFileMode);
  AddToPendingRun(entry, offset, bytes);
}

// Joins neighbouring writes into one. With 20 bytes pending from offset 500, a write at 520 is
// appended, while one at 510 or 530 first sends the run out. The size is tested before appending,
// so a run can pass kMaxPendingBytes by its last piece.
void FileServices::AddToPendingRun(OpenEntry& entry, int64_t offset, std::string_view bytes) {
  CheckWritable(entry);
  DropCache(entry);
  const bool continuesRun =
      offset == entry.pendingStart + static_cast<int64_t>(entry.pending.size());
  if (!continuesRun || entry.pending.size() >= kMaxPendingBytes)
    WritePending(entry);
  if (entry.pending.empty())
    entry.pendingStart = offset;
  entry.pending += bytes;
}

void FileServices::WritePending(OpenEntry& entry) {
  if (entry.pending.empty())
    return;
  entry.knownSize.reset();
  std::string run;
  run.swap(entry.pending);  // a failed run is dropped, never written again later
  std::size_t written = 0;
  // Pwrite may take only part of the run, so this goes on from where it stopped. changedEnd moves
  // with each part: if 30 of 50 bytes at offset 1000 go out before a failure, it is at least 1030.
  while (written < run.size()) {
    const ssize_t put = io_.Pwrite(entry.fd, run.data() + written, run.size() - written,
                                   entry.pendingStart + static_cast<int64_t>(written));
    if (put < 0 && errno == EINTR)
      continue;
    if (put <= 0)
      throw HostFailure(put < 0 ? errno : EIO);
    written += static_cast<std::size_t>(put);
    entry.changedEnd =
        std::max(entry.changedEnd, entry.pendingStart + static_cast<int64_t>(written));
  }
}

// Pending bytes may lengthen the file, so they go out first. The size is then remembered until a
// write, a new length or a lock makes it doubtful.
int64_t FileServices::Length(int16_t handle) {
  OpenEntry& entry = Entry(handle);
  WritePending(entry);
  if (!entry.knownSize) {
    FileStatus status;
    if (io_.Fstat(entry.fd, &status) != 0)
      throw HostFailure(errno);
    entry.knownSize = status.size;
  }
  return *entry.knownSize;
}

int32_t FileServices::FileSize(int16_t handle) {
  const int64_t length = Length(handle);
  if (length > std::numeric_limits<int32_t>::max())
    throw Failure(failure_code::kOverflow);
  return static_cast<int32_t>(length);
}

void FileServices::SetFileLength(int16_t handle, int64_t length) {
  OpenEntry& entry = Entry(handle);
  CheckWritable(entry);
  // The earlier writes must land before the cut, or they could lengthen the file again after it.
  WritePending(entry);
  DropCache(entry);
  entry.knownSize.reset();
  if (io_.Ftruncate(entry.fd, length) != 0)
    throw HostFailure(errno);
  // Cutting a 1000-byte file to 900 changes everything up to 1000, so the length at the open
  // counts as well as the new one.
  entry.changedEnd = std::max({entry.changedEnd, length, entry.openLength});
}

// Fsync covers only what the system was given, so the pending run has to go first.
void FileServices::Flush(int16_t handle) {
  OpenEntry& entry = Entry(handle);
  WritePending(entry);
  if (io_.Fsync(entry.fd) != 0)
    throw HostFailure(errno);
}

FileIdentity FileServices::Identity(int16_t handle) {
  return Entry(handle).identity;
}

void FileServices::EnsureWritable(int16_t handle) {
  CheckWritable(Entry(handle));
}

void FileServices::Lock(int16_t handle, LockKind kind) {
  OpenEntry& entry = Entry(handle);
  // Another program may have changed the length before the lock was held, so the next Length asks
  // the system again.
  entry.knownSize.reset();
  if (const int error = TakeLock(io_, entry.fd, kind); error != 0)
    throw LockFailure(error);
}

FileStamp FileServices::Stamp(int16_t handle) {
  OpenEntry& entry = Entry(handle);
  // Written first, as a later write would change the very length and times being returned.
  WritePending(entry);
  FileStatus status;
  if (io_.FstatTimes(entry.fd, &status) != 0)
    throw HostFailure(errno);
  entry.knownSize = status.size;
  return {status.size, status.modified, status.changed};
}

void FileServices::SetModified(int16_t handle, const struct timespec& when) {
  OpenEntry& entry = Entry(handle);
  // A run written after the time was set would move it again. UTIME_OMIT leaves the access time
  // alone.
  WritePending(entry);
  const struct timespec times[2] = {{0, UTIME_OMIT}, when};
  if (io_.Futimens(entry.fd, times) != 0)
    throw HostFailure(errno);
}

// Says no only when the path is gone or leads to another file; a lookup that fails otherwise
// proves neither and counts as yes.
bool FileServices::StillNamedBy(int16_t handle, const std::string& path) {
  const OpenEntry& entry = Entry(handle);
  FileStatus status;
  if (io_.Stat(path.c_str(), &status) != 0)
    return errno != ENOENT && errno != ENOTDIR;
  return IdentityOf(status) == entry.identity;
}

int64_t FileServices::LinkCount(int16_t handle) {
  FileStatus status;
  if (io_.Fstat(Entry(handle).fd, &status) != 0)
    throw HostFailure(errno);
  return static_cast<int64_t>(status.links);
}

std::string FileServices::PathNow(int16_t handle) {
  std::string buffer(kLongestPath, '\0');
  const ssize_t length = io_.PathOf(Entry(handle).fd, buffer.data(), buffer.size());
  // A result that fills the buffer may have been cut short, so it is treated like a failure and
  // gives an empty path.
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
    return {};
  buffer.resize(static_cast<std::size_t>(length));
  return buffer;
}

// Pending bytes are not counted until WritePending has put them in the file.
int64_t FileServices::ChangedEnd(int16_t handle) {
  return Entry(handle).changedEnd;
}

// The entry leaves the table before its last bytes are written, so the handle is free and the
// descriptor closed even when that write throws. A handle that is not open is ignored.
void FileServices::CloseFile(int16_t handle) {
  if (!IsOpen(handle))
    return;
  hot_ = {};
  OpenEntry entry = std::move(*open_[static_cast<std::size_t>(handle)]);
  open_[static_cast<std::size_t>(handle)].reset();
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
