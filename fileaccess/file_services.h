#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileaccess/host_io.h"

namespace quorvel {

// File open modes.
namespace file_mode {
inline constexpr int16_t kOutput = 1;
inline constexpr int16_t kInput = 2;
inline constexpr int16_t kAppend = 3;
inline constexpr int16_t kRecords = 4;
inline constexpr int16_t kBinary = 5;
}  // namespace file_mode

// Whether an open asks for write access where its mode allows writing.
enum class Access { kReadWrite, kReadOnly };

// Advisory locks that cooperating programs honour; held until the file is closed.
enum class LockKind { kShared, kExclusive };

// What an open may do beyond opening an existing file for the mode.
struct OpenIntent {
  bool create = false;  // make the file when it is missing
  Access access = Access::kReadWrite;
  std::optional<LockKind> lock = std::nullopt;  // taken by the open itself, as Lock would take it
};

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A file's length and times, as a save compares them before it writes again.
struct FileStamp {
  int64_t length = 0;
  struct timespec modified {};
  struct timespec changed {};
  friend bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.length == b.length && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec && a.changed.tv_sec == b.changed.tv_sec &&
           a.changed.tv_nsec == b.changed.tv_nsec;
  }
};

// Files opened under small handle numbers, read and written in records at 1-based numbers.
// Every failure throws Failure with a code from FailureCodeForErrno or one of port/failure.h.
//
// Reads are served from a block read around the requested record and writes gather into one
// pending run, so one-byte records cost no system call each. Pending writes reach the file on
// Flush, on CloseFile, or before anything that needs the file's real content.
class FileServices {
 public:
  static constexpr int16_t kDefaultRecordLength = 128;
  static constexpr int16_t kHighestHandle = 255;

  explicit FileServices(HostIo& io);
  ~FileServices();
  FileServices(const FileServices&) = delete;
  FileServices& operator=(const FileServices&) = delete;

  // The file's name when an ordinary file with exactly this path exists, else "".
  std::string FindFile(const std::string& path);
  // Whether anything at all, of any kind, is at the path: what a lookup that found no ordinary
  // file tells apart when it says why.
  bool AnythingAt(const std::string& path);
  int16_t NextFreeHandle() const;
  // Creates a missing file only when `intent` asks for it, in modes 1, 3, 4 and 5. Records and
  // binary mode fall back to reading only where writing is not permitted; writing through such a
  // handle then fails with the reason, and it takes no exclusive lock. A lock the intent asks for
  // is taken before the file's kind, identity and length are asked, so they are those it guards.
  // Throws Failure(kNotOrdinaryFile) for anything but an ordinary file, and that before a lock's
  // failure.
  void OpenFile(const std::string& path, int16_t mode, int16_t handle,
                int16_t recordLength = kDefaultRecordLength, OpenIntent intent = {});
  // Reads the record into `cell`, the caller's transfer cell. A scan does this once per byte, so
  // one-byte records from the block last read are served right here.
  void ReadRecord(int16_t handle, int32_t record, std::string& cell) {
    const auto inBlock = static_cast<uint32_t>(record - hot_.first);
    if (handle == hot_.handle && inBlock < hot_.count && cell.size() == 1) {
      cell[0] = hot_.bytes[inBlock];
      return;
    }
    ReadRecordThroughEntry(handle, record, cell);
  }
  // The one-byte records from the start of the block last read through `record`, as that block
  // holds them; empty unless `record` lies in it. A scan examines such a stretch at once.
  std::string_view CachedRecordsThrough(int16_t handle, int32_t record) const {
    const auto inBlock = static_cast<uint32_t>(record - hot_.first);
    if (handle != hot_.handle || inBlock >= hot_.count)
      return {};
    return {hot_.bytes, inBlock + 1};
  }
  // The reader of `handle` asks for no byte before `offset`: blocks read ahead begin there at the
  // earliest, so a scan reads no more than it may examine.
  void ReadNoLowerThan(int16_t handle, int64_t offset);
  void WriteRecord(int16_t handle, int32_t record, const std::string& data);
  // Writes `bytes` from byte `offset` (from 0) on into the pending run: what writing them as
  // consecutive one-byte records gives, in one step.
  void WriteBytes(int16_t handle, int64_t offset, std::string_view bytes);
  // Throws an overflow failure for a file whose length needs more than 32 bits; Length does not.
  int32_t FileSize(int16_t handle);
  int64_t Length(int16_t handle);
  // Nothing happens when no file is open under the number.
  void CloseFile(int16_t handle);

  // Beyond the record services above, what a save that must not lose data needs.
  std::string ReadBytes(int16_t handle, int64_t offset, int64_t count);
  void SetFileLength(int16_t handle, int64_t length);
  // Writes what is pending and waits until the file's content is on the disk.
  void Flush(int16_t handle);
  FileIdentity Identity(int16_t handle);
  // Throws the reason why nothing may be written through the handle, if there is one.
  void EnsureWritable(int16_t handle);
  // Throws Failure(kLockedByOther) when another open of the file holds a lock that excludes this
  // one. Where the file system keeps no locks, goes on without one. After a lock, Length asks the
  // host again: the commands work on the file as it is under their lock, and another program may
  // have changed it between the open and the lock.
  void Lock(int16_t handle, LockKind kind);
  // The file's length and times. Asked for only where a save needs them: once a program has read
  // a file's times, the kernel stamps each later write afresh.
  FileStamp Stamp(int16_t handle);
  // Puts the modification time back, leaving the access time as it is.
  void SetModified(int16_t handle, const struct timespec& when);
  // Whether `path` still names the open file. Where the lookup itself fails, other than for a
  // missing path, it can't tell and says yes.
  bool StillNamedBy(int16_t handle, const std::string& path);
  // How many names the open file has; 0 once it was deleted.
  int64_t LinkCount(int16_t handle);
  // The path the open file has now, or "" where the host can't tell.
  std::string PathNow(int16_t handle);
  // The offset just past the last byte that a write or a change of length has altered since the
  // file was opened; 0 while nothing has. A change of length counts as altering every byte up to
  // the longer of the two lengths.
  int64_t ChangedEnd(int16_t handle);

 private:
  struct OpenEntry {
    int fd = -1;
    FileIdentity identity;
    std::optional<int64_t> knownSize;  // from the open, until something is written
    int16_t mode = 0;
    int16_t recordLength = 1;
    bool readOnly = false;  // opened without write access on purpose
    int writeRefusal = 0;   // errno that forced a read-only open, 0 when writable
    int64_t openLength = 0;
    int64_t changedEnd = 0;
    // The block last read. A short tail fits the first, small one; the next is eight times as
    // large, up to a limit.
    std::unique_ptr<char[]> cache;
    int64_t lowestRead = 0;  // what the reader said it asks for at the lowest
    int64_t cacheStart = 0;
    int64_t cacheSize = 0;
    int64_t nextBlockSize = 0;
    std::string pending;
    int64_t pendingStart = 0;
  };

  // The block last read for a file of one-byte records; empty when anything may have changed it.
  struct HotBlock {
    int16_t handle = 0;
    int32_t first = 1;
    uint32_t count = 0;
    const char* bytes = nullptr;
  };

  static constexpr std::size_t kMaxPendingBytes = 1024 * 1024;

  void ReadRecordThroughEntry(int16_t handle, int32_t record, std::string& cell);
  void AddToPendingRun(OpenEntry& entry, int64_t offset, std::string_view bytes);
  OpenEntry& Entry(int16_t handle);
  bool IsOpen(int16_t handle) const;
  int64_t RecordOffset(const OpenEntry& entry, int32_t record) const;
  void CheckWritable(const OpenEntry& entry) const;
  void FillCache(OpenEntry& entry, int64_t offset, int64_t count);
  // Forgets the block read, once writing may have made it stale.
  void DropCache(OpenEntry& entry);
  static bool CacheCovers(const OpenEntry& entry, int64_t offset, int64_t count);
  void WritePending(OpenEntry& entry);

  HostIo& io_;
  // Indexed by handle and only as long as the highest handle opened, so that a FileServices made
  // per file costs neither clearing nor a walk over every handle there could be.
  std::vector<std::unique_ptr<OpenEntry>> open_;
  HotBlock hot_;
};

}  // namespace quorvel
