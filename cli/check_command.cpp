#include "cli/commands.h"
#include "cli/jam_folder.h"
#include "cli/json_text.h"
#include "cli/track_session.h"
#include "core/tail_write_back.h"

namespace quorvel::cli {
namespace {

constexpr const char* kZeroPageEnd =
    "is not a track file: it ends in a page of zero bytes, as a crash during a save leaves a file "
    "on a file system that may keep a file's new length without its data (FAT, exFAT, ext4 with "
    "data=writeback, network file systems); the names before them may be intact";

// Why a save without changes would not give back the bytes the file holds; empty when it would.
std::string Objection(TrackSession& track) {
  switch (track.opened().outcome) {
    case OpenOutcome::kListed:
      break;
    case OpenOutcome::kNotATrack:
      if (track.opened().endsInZeroPage)
        return kZeroPageEnd;
      return "is not a track file";
    case OpenOutcome::kInterruptedSave:
      return "holds a save that was cut short; " + RecoverHint(track.path());
    case OpenOutcome::kAbandoned:
      return "can be read only in part";
    default:
      return "can't be read";
  }
  if (const SaveRefusal refusal = SaveRefusalOf(track.editor()); refusal != SaveRefusal::kNone)
    return RefusalReason(refusal);
  if (track.editor().origin.tail->bytes != BuildTail(track.editor())) {
    return "would have its tail rewritten by a save without changes";
  }
  return {};
}

void ReportProblem(const std::string& file, const std::string& problem, bool json,
                   std::ostream& out) {
  if (!json) {
    out << file << ": " << problem << '\n';
    return;
  }
  std::string line = "{\"path\":";
  AppendText(file, line);
  line += ",\"problem\":";
  AppendText(problem, line);
  out << line << "}\n";
}

void ReportMissing(const std::string& file, std::size_t index, std::string_view name,
                   const std::string& jams, bool json, std::ostream& out) {
  if (!json) {
    out << file << ": index " << index << ": " << name << " is not in " << jams << '\n';
    return;
  }
  std::string line = "{\"path\":";
  AppendText(file, line);
  line += ",\"index\":" + std::to_string(index) + ",\"name\":";
  AppendText(name, line);
  line += ",\"problem\":\"missing jam\"}";
  out << line << '\n';
}

}  // namespace

int CheckTracks(const std::vector<std::string>& files, const std::optional<std::string>& jams,
                bool json, std::ostream& out, std::ostream& err, HostIo& io) {
  std::optional<JamFolder> folder;
  if (jams)
    folder.emplace(*jams);
  int status = kSuccess;
  for (const std::string& file : files) {
    TrackSession track(file, err, io, OnInterruptedSave::kReport);
    if (const std::string why = Objection(track); !why.empty()) {
      ReportProblem(file, why, json, out);
      status = kRefused;
    }
    if (!folder || !track.listed())
      continue;
    const SelectableList::Entries& names = track.port().list();
    for (std::size_t index = 0; index < names.size(); ++index) {
      if (!folder->Holds(names[index])) {
        ReportMissing(file, index, names[index], *jams, json, out);
        status = kRefused;
      }
    }
  }
  return status;
}

}  // namespace quorvel::cli
