/*
 * Tells, file by file, why a save without changes would not reproduce the file and, when a folder
 * of jams is given, which names are not found in it. CheckTracks opens each file in a session of
 * its own, asks ObjectionTo about the file and JamObjection about each name, and hands what they
 * return to one Report, which writes it as text or as a JSON line. A file without objections
 * leaves no line. An objection of either kind turns the exit status to kRefused, and the loop goes
 * on to the next file.
 */
#include "cli/commands.h"
#include "cli/jam_folder.h"
#include "cli/json_text.h"
#include "cli/problem.h"
#include "cli/terminal_voice.h"
#include "cli/track_session.h"
#include "core/tail_write_back.h"

namespace quorvel::cli {
namespace {

constexpr const char* kZeroPageEnd =
    "is not a track file: it ends in a page of zero bytes, as a crash during a save leaves a file "
    "on a file system that may keep a file's new length without its data (FAT, exFAT, ext4 with "
    "data=writeback, network file systems); the names before them may be intact";

struct Objection {
  Problem problem;
  std::string words;
};

// Why a save without changes would not give back the bytes the file holds; none when it would.
std::optional<Objection> ObjectionTo(TrackSession& track) {
  if (!track.listed()) {
    // The zero page explains just a file without names at its end. One that is in use or can't be
    // read keeps the message of its own problem, whatever its last page holds.
    const Problem problem = ProblemOf(track.opened());
    if (track.opened().endsInZeroPage && problem == Problem::kNotATrack)
      return Objection{problem, kZeroPageEnd};
    return Objection{problem, track.port().lastMessage()};
  }
  // Asked before the tails are compared, so a track that can't be saved at all is reported as
  // refused, not as rewritten.
  if (const SaveRefusal refusal = SaveRefusalOf(track.editor()); refusal != SaveRefusal::kNone)
    return Objection{Problem::kSaveRefused, RefusalReason(refusal)};
  // Nothing has been edited in this session, so a difference between the tail as read and the tail
  // built anew comes from the rebuilding alone.
  if (track.editor().origin.tail->bytes != BuildTail(track.editor()))
    return Objection{Problem::kRewritten,
                     "would have its tail rewritten by a save without changes"};
  return std::nullopt;
}

// One line of the report: as text, the file and the words; as JSON, the problem's code beside.
class Report {
 public:
  Report(bool json, std::ostream& out) : json_(json), out_(out) {}

  void File(const std::string& file, const Objection& objection) {
    if (!json_) {
      out_ << Quoted(file) << ": " << objection.words << '\n';
      return;
    }
    Start(file);
    End(objection);
  }

  void Name(const std::string& file, std::size_t index, std::string_view name,
            const Objection& objection) {
    if (!json_) {
      out_ << Quoted(file) << ": index " << index << ": " << NameInMessage(name) << ' '
           << objection.words << '\n';
      return;
    }
    Start(file);
    // `index` counts from 0, so the third name of a file gives `"index":2`.
    line_ += ",\"index\":" + std::to_string(index) + ",\"name\":";
    AppendText(name, line_);
    End(objection);
  }

 private:
  void Start(const std::string& file) {
    // Assigns rather than appends, which drops the previous line. Start must therefore come first,
    // then any extra fields, then End, which closes the object and writes it out.
    line_ = "{\"path\":";
    AppendText(file, line_);
  }
  void End(const Objection& objection) {
    line_ += ",\"problem\":";
    AppendText(ProblemCode(objection.problem), line_);
    line_ += ",\"message\":";
    AppendText(objection.words, line_);
    out_ << line_ << "}\n";
  }

  bool json_;
  std::ostream& out_;
  std::string line_;
};

// Why `name` is not a jam under the folder named `jams`; none when it is.
std::optional<Objection> JamObjection(JamFolder& folder, std::string_view name,
                                      const std::string& jams) {
  const JamLookup found = folder.Find(name);
  switch (found.result) {
    case JamLookup::kFound:
      return std::nullopt;
    case JamLookup::kMissing:
      return Objection{Problem::kMissingJam, "is not in " + Quoted(jams)};
    case JamLookup::kOutside:
      return Objection{Problem::kJamOutsideFolder,
                       "leads out of " + Quoted(jams) + " through a symbolic link"};
    case JamLookup::kUnreadable:
      break;
  }
  return Objection{
      Problem::kUnreadableFolder,
      "can't be looked for: the folder " + Quoted(found.folder) + " can't be read: " + found.why};
}

}  // namespace

int CheckTracks(const std::vector<std::string>& files, const std::optional<std::string>& jams,
                bool json, std::ostream& out, std::ostream& err, HostIo& io) {
  // One folder serves all the files, so a listing read for one track is used again for the next.
  // Without `jams` it stays empty and no name is looked up.
  std::optional<JamFolder> folder;
  if (jams)
    folder.emplace(*jams);
  Report report(json, out);
  int status = kSuccess;
  for (const std::string& file : files) {
    TrackSession track(file, err, io, OnInterruptedSave::kReport, Voice::kQuiet);
    if (const std::optional<Objection> objection = ObjectionTo(track)) {
      report.File(file, *objection);
      status = kRefused;
    }
    // A listed file that was objected to still has its names looked up, so it can give a line of
    // its own and more for its names.
    if (!folder || !track.listed())
      continue;
    const SelectableList::Entries& names = track.port().list();
    for (std::size_t index = 0; index < names.size(); ++index) {
      if (const std::optional<Objection> objection = JamObjection(*folder, names[index], *jams)) {
        report.Name(file, index, names[index], *objection);
        status = kRefused;
      }
    }
  }
  return status;
}

}  // namespace quorvel::cli
