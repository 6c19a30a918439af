// Open Track and Save Track in the real main window (offscreen), beside the same commands through
// a window that does nothing and beside floors: the least work the same result takes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_window.h"
#include "bench/record_steps.h"
#include "bench/track_files.h"
#include "core/editor_state.h"
#include "core/open_track.h"
#include "core/tail_write_back.h"
#include "fileaccess/system_host_io.h"
#include "ui/form1.h"
#include "ui/twips_layout.h"

namespace quorvel::bench {
namespace {

constexpr Place kPlaces[] = {Place::kTmpfs, Place::kDisk};

bool Printable(char c) {
  return c >= '!' && c <= '~';
}

int OpenOrThrow(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0)
    throw std::runtime_error("cannot open " + path);
  return fd;
}

// One pread of the bytes the scan examines, one backward pass over them finding the separators
// with memrchr-like speed, names kept as views into the bytes read.
QStringList FloorScan(const BenchTrack& track) {
  const int fd = OpenOrThrow(track.path, O_RDONLY);
  struct stat info {};
  fstat(fd, &info);
  std::string tail(track.examined, '\0');
  if (pread(fd, tail.data(), tail.size(), info.st_size - static_cast<off_t>(tail.size())) !=
      static_cast<ssize_t>(tail.size())) {
    throw std::runtime_error("short read");
  }
  close(fd);
  QStringList names;
  const char* begin = tail.data();
  const char* end = begin + tail.size();
  while (end != begin) {
    const char* start = end;
    while (start != begin && Printable(start[-1]))
      --start;
    const std::string_view run(start, static_cast<std::size_t>(end - start));
    if (run.ends_with(".jam"))
      names.prepend(QString::fromLatin1(run.data(), static_cast<qsizetype>(run.size())));
    end = start == begin ? begin : start - 1;
  }
  return names;
}

// What the command changed laid out and painted, as the running program shows it before the next
// command: the first round runs the list's delayed layout, the second paints what that updated.
void ShowNow() {
  QApplication::processEvents();
  QApplication::processEvents();
}

// The real window, with the open-file dialog answered by the benchmark's path.
class AnsweredForm1 : public ui::Form1 {
 public:
  explicit AnsweredForm1(std::string path) : path_(std::move(path)) {}
  void AskTrackFile(const std::string&) override {}
  std::string TrackPath() override { return path_; }
  int16_t ShowMessage(const std::string& text, int16_t,
                      const std::optional<std::string>&) override {
    throw std::runtime_error("unexpected message: " + text);
  }

  void Trigger(const char* action) {
    auto* item = findChild<QAction*>(QString::fromLatin1(action));
    item->setEnabled(true);
    item->trigger();
    ShowNow();
  }

 private:
  std::string path_;
};

struct DoNothingEditor {
  explicit DoNothingEditor(const BenchTrack& track) {
    window.path = track.path;
    OpenTrack(editor);
  }
  SystemHostIo io;
  FileServices files{io};
  BenchWindow window;
  Editor editor{window, files};
};

void Label(benchmark::State& state, std::size_t names, Place place) {
  state.SetLabel(FileSystemOf(place));
  state.counters["names"] = static_cast<double>(names);
}

// The menu command `action` over and over in the real window, which opened the track first.
void InWindow(benchmark::State& state, std::size_t names, Place place, const char* action) {
  const BenchTrack& track = TrackFile(names, place);
  AnsweredForm1 window(track.path);
  window.show();
  window.Trigger("mnuOpen");
  for (auto _ : state)
    window.Trigger(action);
  if (window.findChild<QListWidget*>(QStringLiteral("List1"))->count() != static_cast<int>(names))
    state.SkipWithError("the window lists other names");
  Label(state, names, place);
}

void OpenInWindow(benchmark::State& state, std::size_t names, Place place) {
  InWindow(state, names, place, "mnuOpen");
}

// The command over and over through the window that does nothing, which opened the track first.
template <typename Command>
void DoingNothing(benchmark::State& state, std::size_t names, Place place, Command command) {
  DoNothingEditor opened(TrackFile(names, place));
  for (auto _ : state)
    command(opened.editor);
  if (opened.window.messages != 0 || opened.window.list().size() != names)
    state.SkipWithError("the command was refused");
  Label(state, names, place);
}

void OpenDoingNothing(benchmark::State& state, std::size_t names, Place place) {
  DoingNothing(state, names, place, &OpenTrack);
}

// The scan floor, then one fill of a shown list widget of the window's list's size and font.
void OpenFloor(benchmark::State& state, std::size_t names, Place place) {
  const BenchTrack& track = TrackFile(names, place);
  QListWidget list;
  list.resize(ui::TwipsRect(0, 0, 3495, 4740).size());
  list.setFont(ui::DialogFont(8.25, true));
  list.setUniformItemSizes(true);
  list.show();
  for (auto _ : state) {
    list.clear();
    list.addItems(FloorScan(track));
    ShowNow();
  }
  Label(state, names, place);
}

// Answers the file dialog about to be shown as the user's Return does, on the file it selected.
void AcceptNextDialog() {
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
  });
}

// Open Track from the menu through the real dialog, which selects the file opened before.
void OpenThroughDialog(benchmark::State& state, std::size_t names, Place place) {
  const BenchTrack& track = TrackFile(names, place);
  ui::Form1 window;
  window.show();
  window.OpenPath(QString::fromStdString(track.path));
  ShowNow();
  auto* open = window.findChild<QAction*>(QStringLiteral("mnuOpen"));
  for (auto _ : state) {
    AcceptNextDialog();
    open->trigger();
    ShowNow();
  }
  if (window.findChild<QListWidget*>(QStringLiteral("List1"))->count() != static_cast<int>(names))
    state.SkipWithError("the window lists other names");
  Label(state, names, place);
}

// The floor of Open through a dialog: one file dialog kept and shown again on the same file, then
// the scan floor and one fill of the list.
void OpenThroughDialogFloor(benchmark::State& state, std::size_t names, Place place) {
  const BenchTrack& track = TrackFile(names, place);
  QWidget window;
  window.resize(ui::TwipsRect(0, 0, 3495, 4740).size());
  QListWidget list(&window);
  list.resize(window.size());
  list.setFont(ui::DialogFont(8.25, true));
  list.setUniformItemSizes(true);
  window.show();
  QFileDialog dialog(&window);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters({QStringLiteral("Track File (*.DAT)")});
  const QFileInfo file(QString::fromStdString(track.path));
  for (auto _ : state) {
    dialog.setDirectory(file.absolutePath());
    dialog.selectFile(file.fileName());
    AcceptNextDialog();
    if (dialog.exec() != QDialog::Accepted ||
        dialog.selectedFiles().constFirst() != file.filePath())
      state.SkipWithError("the dialog gave another file");
    list.clear();
    list.addItems(FloorScan(track));
    ShowNow();
  }
  Label(state, names, place);
}

void SaveInWindow(benchmark::State& state, std::size_t names, Place place) {
  InWindow(state, names, place, "mnuSave");
}

void SaveDoingNothing(benchmark::State& state, std::size_t names, Place place) {
  DoingNothing(state, names, place, &SaveTrack);
}

// Asked without the times, as the file services ask: a look at a file's times makes the next
// fsync write its inode too.
constexpr unsigned kStatWanted = STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE;

// Save's checks after the open, as system calls only: the exclusive lock on the descriptor, the
// identity and length under it and one read of the bytes the checks compare. False when one fails.
bool CheckCalls(int fd, std::string& readBack) {
  struct statx info {};
  struct flock lock {};
  lock.l_type = F_WRLCK;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0 &&
         statx(fd, "", AT_EMPTY_PATH, kStatWanted, &info) == 0 &&
         pread(fd, readBack.data(), readBack.size(),
               static_cast<off_t>(info.stx_size - readBack.size())) ==
             static_cast<ssize_t>(readBack.size());
}

enum class Steps {
  kInPlace,       // the tail in place and a flush: what a save that a kill may tear needs
  kRecord,        // the record's steps around it: what a save that survives kills needs
  kRecordChecks,  // and Save's checks before, from the open on
};

void WriteTail(benchmark::State& state, std::size_t names, Place place, Steps steps) {
  const BenchTrack& track = TrackFile(names, place);
  DoNothingEditor opened(track);
  const off_t from = LeadingSeparatorOffset(opened.editor.state);
  const std::string tail = opened.editor.origin.tail->bytes;
  const off_t length = from + static_cast<off_t>(tail.size());
  const bool checks = steps == Steps::kRecordChecks;
  const bool record = steps != Steps::kInPlace;
  std::string readBack(track.examined, '\0');
  for (auto _ : state) {
    const int fd = OpenOrThrow(track.path, O_RDWR);
    if ((checks && !CheckCalls(fd, readBack)) ||
        (record && !RecordSteps(fd, tail, length, length)) || !WriteAll(fd, tail, from) ||
        fsync(fd) != 0 || (record && (ftruncate(fd, length) != 0 || fsync(fd) != 0))) {
      state.SkipWithError("a call failed");
    }
    close(fd);
  }
  Label(state, names, place);
}

void SaveFloor(benchmark::State& state, std::size_t names, Place place) {
  WriteTail(state, names, place, Steps::kRecord);
}

void SaveInPlaceOnly(benchmark::State& state, std::size_t names, Place place) {
  WriteTail(state, names, place, Steps::kInPlace);
}

// What no save that checks the file before writing can do without.
void SaveCallsOnly(benchmark::State& state, std::size_t names, Place place) {
  WriteTail(state, names, place, Steps::kRecordChecks);
}

void RegisterAll() {
  using Benchmark = void (*)(benchmark::State&, std::size_t, Place);
  const std::pair<const char*, Benchmark> kinds[] = {
      {"Open/window", OpenInWindow},
      {"Open/do_nothing", OpenDoingNothing},
      {"Open/floor", OpenFloor},
      {"Open/dialog_window", OpenThroughDialog},
      {"Open/dialog_floor", OpenThroughDialogFloor},
      {"Save/window", SaveInWindow},
      {"Save/do_nothing", SaveDoingNothing},
      {"Save/floor", SaveFloor},
      {"Save/in_place_only", SaveInPlaceOnly},
      {"Save/calls_only", SaveCallsOnly},
  };
  for (const Place place : kPlaces) {
    const char* where = place == Place::kTmpfs ? "tmpfs" : "disk";
    for (const std::size_t names : {std::size_t{12}, std::size_t{438}, NamesInLongestTail()}) {
      for (const auto& [name, run] : kinds) {
        const bool open = std::string_view(name).starts_with("Open");
        if (open && place == Place::kDisk)
          continue;  // a scan reads from the page cache wherever the file lies
        const std::string full = std::string(name) + "/" + std::to_string(names) + "/" + where;
        benchmark::RegisterBenchmark(full.c_str(), run, names, place)
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }
}

}  // namespace
}  // namespace quorvel::bench

namespace {

// The offscreen platform says so each time a fixed-size window is shown; the table is easier to
// read without a line per window.
QtMessageHandler qtDefaultHandler = nullptr;
void DropOffscreenSizeHintNotice(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message) {
  if (message != QLatin1String("This plugin does not support propagateSizeHints()"))
    qtDefaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char* argv[]) {
  qtDefaultHandler = qInstallMessageHandler(DropOffscreenSizeHintNotice);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  quorvel::bench::RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
