// Save while the host misbehaves: the input chooses which host calls fail and with which error,
// how short the writes are, what another program does to the file between two calls, and how
// many boxes offering Retry the user answers Retry. The file ends as it was, as the save made it,
// or as the other program left it; the user hears of a failed save exactly once besides the boxes
// answered Retry, and keeps the edits; a read or a write interrupted by a signal is made again and
// the save succeeds; nothing is created; once the fault clears, saving again succeeds.
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>

#include "core/tail_write_back.h"
#include "edit_session.h"
#include "fileaccess/memory_host_io.h"
#include "support/failing_host_io.h"
#include "track_case.h"

namespace {

using quorvel::MemoryHostIo;
using quorvel::SaveOutcome;
using quorvel::fuzzing::kTrackPath;
using quorvel::fuzzing::Require;
using quorvel::testing::FailingHostIo;
using quorvel::testing::HostCall;

constexpr std::array kErrors = {EIO,   ENOSPC, EFBIG,  EDQUOT, EINTR, EACCES, EPERM,
                                EROFS, EAGAIN, ENOLCK, ENOENT, EBADF, ENXIO};

// The calls that a signal may interrupt before they moved a byte, and that are then made again.
bool MadeAgainAfterASignal(HostCall call) {
  return call == HostCall::kPread || call == HostCall::kPwrite;
}

// What another program does to the track between two of the save's calls.
enum class Change { kNone, kLastByte, kAppend, kRemove, kReplace, kCount };

// The calls a save makes, once each, before it takes its lock and checks the file. A change after
// that, between the check and the write, is one no save can see.
constexpr std::array kBeforeChecking = {HostCall::kOpen, HostCall::kLock, HostCall::kFstat};

struct Fault {
  std::optional<HostCall> failing;
  int nth = 1;
  int error = 0;
  int times = 1;
  std::size_t writeLimit = 0;  // 0: whole writes
  Change change = Change::kNone;
  HostCall changeBefore = HostCall::kOpen;
  std::size_t retries = 0;  // boxes offering Retry answered Retry, before Cancel
};

// Whether a call fails: none, any call with any error, or a read or a write that a signal
// interrupts, which is common enough on a desktop to be drawn on its own.
enum class Failing { kNone, kAny, kSignal, kCount };

Fault DrawFault(FuzzedDataProvider& input) {
  Fault fault;
  const auto failing = static_cast<Failing>(
      input.ConsumeIntegralInRange<int>(0, static_cast<int>(Failing::kCount) - 1));
  if (failing == Failing::kAny) {
    fault.failing = static_cast<HostCall>(
        input.ConsumeIntegralInRange<int>(0, static_cast<int>(HostCall::kCount) - 1));
    fault.error = input.PickValueInArray(kErrors);
  } else if (failing == Failing::kSignal) {
    fault.failing = input.ConsumeBool() ? HostCall::kPread : HostCall::kPwrite;
    fault.error = EINTR;
  }
  if (fault.failing) {
    fault.nth = input.ConsumeIntegralInRange(1, 4);
    fault.times = input.ConsumeIntegralInRange(1, 3);
  }
  if (input.ConsumeBool())
    fault.writeLimit = input.ConsumeIntegralInRange<std::size_t>(1, 64);
  fault.change = static_cast<Change>(
      input.ConsumeIntegralInRange<int>(0, static_cast<int>(Change::kCount) - 1));
  fault.changeBefore = input.PickValueInArray(kBeforeChecking);
  fault.retries = input.ConsumeIntegralInRange<std::size_t>(0, 3);
  return fault;
}

// Writes `bytes` over the whole file through a descriptor of its own, as another program would;
// `create` makes a new file where there is none.
void Overwrite(MemoryHostIo& host, const std::string& bytes, int create = 0) {
  const int fd = host.Open(kTrackPath.c_str(), O_RDWR | create, 0644);
  Require(fd >= 0, "another program opens the track");
  host.Ftruncate(fd, static_cast<off_t>(bytes.size()));
  host.Pwrite(fd, bytes.data(), bytes.size(), 0);
  host.Close(fd);
}

void Apply(Change change, MemoryHostIo& host) {
  std::string bytes = host.bytes();
  switch (change) {
    case Change::kLastByte:
      bytes.back() = static_cast<char>(~bytes.back());
      Overwrite(host, bytes);
      break;
    case Change::kAppend:
      Overwrite(host, bytes + '\n');
      break;
    case Change::kRemove:
      host.Remove();
      break;
    case Change::kReplace:
      host.Remove();
      Overwrite(host, bytes, O_CREAT);
      break;
    case Change::kNone:
    case Change::kCount:
      break;
  }
}

bool SameInode(Change change) {
  return change == Change::kLastByte || change == Change::kAppend;
}

// The messages of a save, leaving out the question whether to remove bytes that are not names,
// which comes before any host call.
std::size_t Told(const quorvel::testing::FakeWindow& window, std::size_t since) {
  std::size_t told = 0;
  for (std::size_t i = since; i < window.messages.size(); ++i)
    told += window.messages[i].text.ends_with("Save anyway?") ? 0 : 1;
  return told;
}

bool NothingCreated(const FailingHostIo& io) {
  for (const int flags : io.openFlags()) {
    if (flags & O_CREAT)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const Fault fault = DrawFault(input);
  const quorvel::fuzzing::TrackCase track = quorvel::fuzzing::DrawTrackCase(input);
  const std::string& original = track.bytes;

  MemoryHostIo host(kTrackPath, original);
  FailingHostIo io(host);
  quorvel::fuzzing::EditSession session(io, track);
  if (!session.window.saveEnabled)
    return 0;
  const std::string wanted = session.SavedBytes(original);
  const std::string difference = session.window.difference;

  if (fault.failing)
    io.Fail(*fault.failing, fault.nth, fault.error, fault.times);
  io.LimitWrites(fault.writeLimit);
  bool changed = false;
  std::string left;  // what the other program left at the path
  if (fault.change != Change::kNone && !original.empty()) {
    io.Before(fault.changeBefore, 1, [&] {
      Apply(fault.change, host);
      changed = true;
      left = host.bytes();
    });
  }

  session.window.retryAnswers.assign(fault.retries, quorvel::message_box::kAnswerRetry);
  std::size_t since = session.window.messages.size();
  const quorvel::SaveResult first = quorvel::SaveTrack(session.editor);
  const bool saved = first.outcome == SaveOutcome::kSaved;
  const std::size_t retried = fault.retries - session.window.retryAnswers.size();
  Require(NothingCreated(io), "a save asked to create the track");
  Require(Told(session.window, since) == retried + (saved ? 0 : 1),
          "a failed save is told exactly once besides the boxes answered Retry");
  if (!changed && fault.failing && fault.error == EINTR && MadeAgainAfterASignal(*fault.failing)) {
    Require(saved || first.outcome == SaveOutcome::kRefused,
            "a save gave up on a call interrupted by a signal");
  }
  if (changed) {
    Require(host.exists() == (fault.change != Change::kRemove), "a removed track came back");
    Require(host.bytes() == left, "the other program's track was altered");
    Require(!(saved && SameInode(fault.change)), "a change by another program went unseen");
  } else if (first.outcome != SaveOutcome::kMayBeDamaged) {
    Require(host.bytes() == (saved ? wanted : original), "the track is as before or as saved");
  } else {
    Require(fault.times > 1, "a single failing call left the track damaged");
  }
  if (!saved) {
    Require(session.Lists(session.expected), "the edits are kept");
    Require(session.window.saveEnabled && session.window.difference == difference,
            "Save stays enabled with the same difference");
  }
  // A save refused for what the names or the tail are is the round-trip fuzzer's business.
  if (first.outcome == SaveOutcome::kRefused)
    return 0;

  // The fault clears: the host behaves, and a change in place is put back as it was.
  io.Heal();
  session.window.retryAnswers.clear();
  if (changed && SameInode(fault.change))
    Overwrite(host, original);
  since = session.window.messages.size();
  const quorvel::SaveResult second = quorvel::SaveTrack(session.editor);
  Require(NothingCreated(io), "a second save asked to create the track");
  if (changed && !SameInode(fault.change)) {
    // The track at the path is another file now, or none: the save must leave it alone.
    Require(second.outcome != SaveOutcome::kSaved, "a save wrote over another program's file");
    Require(Told(session.window, since) == 1, "a failed second save is told exactly once");
    Require(host.exists() == (fault.change != Change::kRemove) && host.bytes() == left,
            "the other program's track was altered by the second save");
    return 0;
  }
  Require(second.outcome == SaveOutcome::kSaved, "a second save after the fault cleared failed");
  Require(Told(session.window, since) == 0, "a second save that worked told of a failure");
  Require(host.bytes() == wanted, "the second save's bytes");
  return 0;
}
