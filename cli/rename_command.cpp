/*
 * Gives every name that matches the old one the new name, file by file, then prints a tally.
 * RenameJam checks the new name before a file is opened; RenameIn then opens one file, edits the
 * matches in memory and saves, or in a dry run asks DryRunObjection instead. Its FileResult goes
 * to Report and into the counts. Files are independent: a refusal in one neither stops the later
 * ones nor takes back the earlier.
 */
#include <string>
#include <vector>

#include "cli/ascii_case.h"
#include "cli/commands.h"
#include "cli/json_text.h"
#include "cli/track_session.h"
#include "core/name_editing.h"
#include "core/naming_rules.h"
#include "core/tail_layout.h"
#include "core/tail_write_back.h"

namespace quorvel::cli {
namespace {

// The values index `counts` in RenameJam, which has room for four; another outcome needs a larger
// array.
enum class Outcome { kRenamed, kWouldRename, kUnchanged, kRefused };

constexpr const char* kStrayBytes =
    "it holds bytes that are not names; pass --allow-rewrite to save all the same";

// The defaults describe a file without a match, which RenameIn returns as `{}`. `names` stays 0
// for a refused file too, even if some names had been edited in memory.
struct FileResult {
  Outcome outcome = Outcome::kUnchanged;
  std::size_t names = 0;
  std::string reason;  // why it was refused
};

const char* OutcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::kRenamed:
      return "renamed";
    case Outcome::kWouldRename:
      return "would rename";
    case Outcome::kUnchanged:
      return "unchanged";
    case Outcome::kRefused:
      break;
  }
  return "refused";
}

// What a save of the edited track would refuse, as far as can be told without writing: the
// lock and the check for other programs' changes come only with the save itself.
std::string DryRunObjection(TrackSession& track, bool allowRewrite) {
  Editor& editor = track.editor();
  if (SaveRefusalOf(editor) != SaveRefusal::kNone)
    return "a save of it would be refused";
  if (!allowRewrite && StrayBytes(editor.origin.tail->bytes, editor.state.separator.at(0)) > 0) {
    return kStrayBytes;
  }
  return {};
}

FileResult RenameIn(const std::string& file, const RenameRequest& request, std::ostream& err,
                    HostIo& io) {
  // A dry run must not write, so it has an interrupted save reported instead of finished or
  // undone.
  TrackSession track(
      file, err, io,
      request.dryRun ? OnInterruptedSave::kReport : OnInterruptedSave::kFinishOrUndo);
  TerminalPort& port = track.port();
  if (!track.listed())
    return {Outcome::kRefused, 0, port.lastMessage()};
  // The matches are gathered before the first edit, so that edits can't influence the search. This
  // matters when the new name differs from the old one only in case and would match again.
  std::vector<int16_t> matches;
  for (std::size_t i = 0; i < port.list().size(); ++i) {
    if (SameIgnoringAsciiCase(port.list()[i], request.oldName))
      matches.push_back(static_cast<int16_t>(i));
  }
  if (matches.empty())
    return {};
  // Holds the outcome of the last edit once the loop ends. `matches` is not empty here, so at
  // least one edit has set it.
  EditOutcome edit;
  for (const int16_t index : matches) {
    edit = EditName(track.editor(), index, request.newName);
    if (!edit.accepted)
      return {Outcome::kRefused, 0, port.lastMessage()};
  }
  // Looked at after all the edits, since what counts is their combined effect. This comes before
  // the dry-run branch, so a dry run refuses such names as well. A lengthDelta of -6 is passed on
  // as 6.
  if (!edit.saveOffered) {
    const std::string why = NamesWouldBeShorter(-track.editor().state.lengthDelta);
    err << why << '\n';
    return {Outcome::kRefused, 0, why};
  }
  if (request.dryRun) {
    if (std::string why = DryRunObjection(track, request.allowRewrite); !why.empty())
      return {Outcome::kRefused, 0, std::move(why)};
    return {Outcome::kWouldRename, matches.size(), {}};
  }
  // Must precede SaveTrack, which is where the question about a rewrite comes up.
  if (request.allowRewrite)
    port.AcceptQuestions();
  const SaveResult saved = SaveTrack(track.editor());
  if (saved.outcome == SaveOutcome::kSaved)
    return {Outcome::kRenamed, matches.size(), {}};
  // Replaces the port's message with words that name the option to pass, the same ones a dry run
  // gives.
  if (saved.refusal == SaveRefusal::kRewriteDeclined)
    return {Outcome::kRefused, 0, kStrayBytes};
  return {Outcome::kRefused, 0, port.lastMessage()};
}

std::string Plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The count of names is text for a rename, done or planned, as in `a.trk: renamed 2 names`; JSON
// carries it for every outcome. A reason is added just for a refusal.
void Report(const std::string& file, const FileResult& result, bool json, std::ostream& out) {
  std::string line;
  if (json) {
    line = "{\"path\":";
    AppendText(file, line);
    line += ",\"outcome\":";
    AppendText(OutcomeText(result.outcome), line);
    line += ",\"names\":" + std::to_string(result.names);
    if (result.outcome == Outcome::kRefused) {
      line += ",\"reason\":";
      AppendText(result.reason, line);
    }
    out << line << "}\n";
    return;
  }
  line = file + ": " + OutcomeText(result.outcome);
  if (result.outcome == Outcome::kRenamed || result.outcome == Outcome::kWouldRename)
    line += " " + Plural(result.names, "name", "names");
  if (result.outcome == Outcome::kRefused)
    line += ": " + result.reason;
  out << line << '\n';
}

}  // namespace

int RenameJam(const RenameRequest& request, std::ostream& out, std::ostream& err, HostIo& io) {
  // The old name is not held to the rules, so a name that breaks them can still be replaced.
  if (!IsValidJamName(request.newName)) {
    err << "quorvel-cli: " << request.newName
        << " does not obey the naming rules; nothing was written\n";
    return kUsageError;
  }
  std::size_t counts[4] = {};
  for (const std::string& file : request.files) {
    const FileResult result = RenameIn(file, request, err, io);
    counts[static_cast<int>(result.outcome)] += 1;
    Report(file, result, request.json, out);
  }
  // The tally counts files, not names: one file with five names changed adds 1. With one file
  // renamed, one without a match and one refused, the text is `renamed 1 file, 1 unchanged, 1
  // refused`.
  const std::size_t done =
      counts[static_cast<int>(request.dryRun ? Outcome::kWouldRename : Outcome::kRenamed)];
  const std::size_t unchanged = counts[static_cast<int>(Outcome::kUnchanged)];
  const std::size_t refused = counts[static_cast<int>(Outcome::kRefused)];
  const char* doneText = request.dryRun ? "would rename" : "renamed";
  if (request.json) {
    out << "{\"" << doneText << "\":" << done << ",\"unchanged\":" << unchanged
        << ",\"refused\":" << refused << "}\n";
  } else {
    out << doneText << " " << Plural(done, "file", "files") << ", " << unchanged << " unchanged, "
        << refused << " refused\n";
  }
  // Files without a match don't count against the call; a single refused file does.
  return refused > 0 ? kRefused : kSuccess;
}

}  // namespace quorvel::cli
