// Open Track and Save Track, each beside a floor: the least work the same result takes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_window.h"
#include "bench/track_files.h"
#include "core/editor_state.h"
#include "core/tail_write_back.h"
#include "core/track_scan.h"
#include "fileaccess/host_io.h"

namespace quorvel::bench {
namespace {

// A space ends a run, and so does a byte from 0x80 up, whether char is signed or not.
bool Printable(char c) {
  return c >= '!' && c <= '~';
}

int OpenOrThrow(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0)
    throw std::runtime_error("cannot open " + path);
  return fd;
}

// One pread of the bytes the scan examines, one backward walk collecting the names.
std::vector<std::string> FloorScan(const BenchTrack& track) {
  const int fd = OpenOrThrow(track.path, O_RDONLY);
  struct stat info {};
  fstat(fd, &info);
  std::string tail(track.examined, '\0');
  // The offset counts back from the end: for a file of 70000 bytes with 4096 examined it is 65904.
  // A file shorter than the examined bytes gives a negative offset, which pread refuses, so this
  // throws.
  if (pread(fd, tail.data(), tail.size(), info.st_size - static_cast<off_t>(tail.size())) !=
      static_cast<ssize_t>(tail.size())) {
    throw std::runtime_error("short read");
  }
  std::vector<std::string> names;
  // One past the last byte of the run being walked. 0 means that no run is open, which no real run
  // can give, since its end is at least 1.
  std::size_t runEnd = 0;
  for (std::size_t i = tail.size(); i-- > 0;) {
    if (Printable(tail[i])) {
      if (runEnd == 0)
        runEnd = i + 1;
      continue;
    }
    // Byte i is the separator before the run. With separators at 0 and 6 around a.jam, runEnd is 6
    // when i reaches 0, so substr(1, 5) is the name. Two separators side by side give an empty
    // run.
    const std::string_view run =
        runEnd == 0 ? "" : std::string_view(tail).substr(i + 1, runEnd - i - 1);
    if (run.ends_with(".jam"))
      names.emplace_back(run);
    runEnd = 0;
  }
  close(fd);
  return names;
}

struct OpenedTrack {
  explicit OpenedTrack(const BenchTrack& track) {
    window.path = track.path;
    OpenTrack(editor);
  }
  // The order of declaration matters: files is built on io, and editor on window and files, all
  // before the constructor's body opens the track.
  PosixHostIo io;
  FileServices files{io};
  BenchWindow window;
  Editor editor{window, files};
};

void OpenTrackScan(benchmark::State& state, TrackShape shape) {
  const BenchTrack& track = TrackFile(shape);
  // The first open happens here, untimed, so the loop measures opening again in an editor that has
  // already opened the track.
  OpenedTrack opened(track);
  for (auto _ : state) {
    OpenTrack(opened.editor);
    benchmark::DoNotOptimize(opened.window.list().size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * track.examined));
  state.counters["names"] = static_cast<double>(opened.window.list().size());
}

void FloorOfScan(benchmark::State& state, TrackShape shape) {
  const BenchTrack& track = TrackFile(shape);
  for (auto _ : state)
    benchmark::DoNotOptimize(FloorScan(track));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * track.examined));
}

void SaveTrackWrite(benchmark::State& state, TrackShape shape) {
  OpenedTrack opened(TrackFile(shape));
  for (auto _ : state)
    SaveTrack(opened.editor);
  // The window's count is never reset, so a message from the opening or from one pass is enough to
  // fail the whole run.
  if (opened.window.messages != 0)
    state.SkipWithError("the save was refused");
}

// One pwrite of the tail that Save writes, one fsync.
void FloorOfSave(benchmark::State& state, TrackShape shape) {
  const BenchTrack& track = TrackFile(shape);
  OpenedTrack opened(track);
  // The offset and the bytes are taken once, before the timed loop, so each pass writes the same
  // bytes to the same place.
  const off_t from = LeadingSeparatorOffset(opened.editor.state);
  const std::string tail = opened.editor.origin.tail->bytes;
  for (auto _ : state) {
    const int fd = OpenOrThrow(track.path, O_RDWR);
    if (pwrite(fd, tail.data(), tail.size(), from) != static_cast<ssize_t>(tail.size()) ||
        fsync(fd) != 0) {
      state.SkipWithError("write failed");
    }
    close(fd);
  }
}

constexpr auto kMicro = benchmark::kMicrosecond;

// Each command is registered right before its floor on the same shape, so that their rows stand
// together in the results.
BENCHMARK_CAPTURE(OpenTrackScan, tail_4KiB, TrackShape::kTail4KiB)->Unit(kMicro);
BENCHMARK_CAPTURE(FloorOfScan, tail_4KiB, TrackShape::kTail4KiB)->Unit(kMicro);
BENCHMARK_CAPTURE(OpenTrackScan, tail_32767, TrackShape::kTail32767)->Unit(kMicro);
BENCHMARK_CAPTURE(FloorOfScan, tail_32767, TrackShape::kTail32767)->Unit(kMicro);
BENCHMARK_CAPTURE(OpenTrackScan, one_long_run, TrackShape::kOneLongRun)->Unit(kMicro);
BENCHMARK_CAPTURE(FloorOfScan, one_long_run, TrackShape::kOneLongRun)->Unit(kMicro);
BENCHMARK_CAPTURE(SaveTrackWrite, tail_4KiB, TrackShape::kTail4KiB)->Unit(kMicro);
BENCHMARK_CAPTURE(FloorOfSave, tail_4KiB, TrackShape::kTail4KiB)->Unit(kMicro);
BENCHMARK_CAPTURE(SaveTrackWrite, tail_32767, TrackShape::kTail32767)->Unit(kMicro);
BENCHMARK_CAPTURE(FloorOfSave, tail_32767, TrackShape::kTail32767)->Unit(kMicro);

}  // namespace
}  // namespace quorvel::bench

BENCHMARK_MAIN();
