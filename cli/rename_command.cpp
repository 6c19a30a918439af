#include <limits>
#include <string>
#include <vector>

#include "cli/ascii_case.h"
#include "cli/commands.h"
#include "cli/json_text.h"
#include "cli/problem.h"
#include "cli/terminal_voice.h"
#include "cli/track_session.h"
#include "core/name_editing.h"
#include "core/naming_rules.h"
#include "core/read_back_check.h"
#include "core/tail_layout.h"
#include "core/tail_write_back.h"
#include "port/failure.h"

namespace quorvel::cli {
namespace {

enum class Outcome { kRenamed, kWouldRename, kRecovered, kUnchanged, kRefused };
constexpr int kOutcomes = 5;

constexpr const char* kStrayBytes =
    "holds bytes that are not names, which a save removes or replaces; pass --allow-rewrite to "
    "save all the same";

struct FileResult {
  Outcome outcome = Outcome::kUnchanged;
  std::size_t names = 0;
  Problem problem = Problem::kNotATrack;  // for kRefused
  std::string reason;                     // for kRefused
  MendedSave mended = MendedSave::kNone;  // a save cut short that the open finished or undid
};

FileResult Refused(Problem problem, std::string reason, MendedSave mended) {
  return {Outcome::kRefused, 0, problem, std::move(reason), mended};
}

const char* OutcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::kRenamed:
      return "renamed";
    case Outcome::kWouldRename:
      return "would rename";
    case Outcome::kRecovered:
      return "recovered";
    case Outcome::kUnchanged:
      return "unchanged";
    case Outcome::kRefused:
      break;
  }
  return "refused";
}

const char* MendedText(MendedSave mended) {
  return mended == MendedSave::kFinished ? "finished" : "undone";
}

struct Objection {
  Problem problem;
  std::string words;
};

// Whether the file could be written now, tried as a save opens it, with its lock, and closed
// again without a byte written.
std::optional<Objection> WriteObjection(TrackSession& track) {
  FileServices& files = track.files();
  const int16_t handle = files.NextFreeHandle();
  std::optional<Objection> objection;
  try {
    files.OpenFile(track.path(), file_mode::kRecords, handle, 1,
                   OpenIntent{false, Access::kReadWrite, LockKind::kExclusive});
    files.EnsureWritable(handle);
  } catch (const Failure& failure) {
    if (failure.code() == failure_code::kLockedByOther)
      objection = Objection{Problem::kInUse, "is in use by another program"};
    else
      objection =
          Objection{Problem::kCantBeWritten, std::string("can't be written: ") + failure.what()};
  }
  files.CloseFile(handle);
  return objection;
}

// What a save of the edited track would refuse, found as the save finds it but without writing:
// its checks of the names, the question before removing bytes that are not names, and the open
// for writing under its lock. Only a change by another program in between is left unforeseen.
std::optional<Objection> DryRunObjection(TrackSession& track, bool allowRewrite) {
  Editor& editor = track.editor();
  if (const SaveRefusal refusal = SaveRefusalOf(editor); refusal != SaveRefusal::kNone)
    return Objection{Problem::kSaveRefused, RefusalReason(refusal)};
  const std::string tail = BuildTail(editor);
  if (LeadingSeparatorOffset(editor.state) + static_cast<int64_t>(tail.size()) >
      std::numeric_limits<int32_t>::max()) {
    return Objection{Problem::kTooLarge, "would grow longer than 2147483647 bytes"};
  }
  switch (ScanOfSavedTail(editor, tail)) {
    case ReadBack::kTooLong:
      return Objection{Problem::kSaveRefused, RefusalReason(SaveRefusal::kWouldNotReadBack) + ": " +
                                                  std::string(kTooManyBytesToExamine)};
    case ReadBack::kDifferent:
      return Objection{Problem::kSaveRefused, RefusalReason(SaveRefusal::kWouldNotReadBack)};
    case ReadBack::kSame:
      break;
  }
  if (!allowRewrite && StrayBytes(editor.origin.tail->bytes, editor.state.separator.at(0)) > 0)
    return Objection{Problem::kStrayBytes, kStrayBytes};
  return WriteObjection(track);
}

FileResult RenameIn(const std::string& file, const RenameRequest& request, std::ostream& err,
                    HostIo& io) {
  TrackSession track(file, err, io,
                     request.dryRun ? OnInterruptedSave::kReport : OnInterruptedSave::kFinishOrUndo,
                     Voice::kQuiet);
  TerminalPort& port = track.port();
  const MendedSave mended = track.opened().mended;
  if (!track.listed())
    return Refused(ProblemOf(track.opened()), port.lastMessage(), mended);
  // A name that already is NEW, byte for byte, stays as it is; one that differs in case only is
  // renamed.
  std::vector<int16_t> matches;
  for (std::size_t i = 0; i < port.list().size(); ++i) {
    const std::string_view name = port.list()[i];
    if (SameIgnoringAsciiCase(name, request.oldName) && name != request.newName)
      matches.push_back(static_cast<int16_t>(i));
  }
  if (matches.empty())
    return {
        mended == MendedSave::kNone ? Outcome::kUnchanged : Outcome::kRecovered, 0, {}, {}, mended};
  EditOutcome edit;
  for (const int16_t index : matches) {
    edit = EditName(track.editor(), index, request.newName);
    if (!edit.accepted)
      return Refused(Problem::kNamesTooLong, port.lastMessage(), mended);
  }
  if (!edit.saveOffered) {
    return Refused(Problem::kNamesShorter, NamesWouldBeShorter(-track.editor().state.lengthDelta),
                   mended);
  }
  if (request.dryRun) {
    if (std::optional<Objection> objection = DryRunObjection(track, request.allowRewrite))
      return Refused(objection->problem, std::move(objection->words), mended);
    return {Outcome::kWouldRename, matches.size(), {}, {}, mended};
  }
  if (request.allowRewrite)
    port.AcceptQuestions();
  const SaveResult saved = SaveTrack(track.editor());
  if (saved.outcome == SaveOutcome::kSaved)
    return {Outcome::kRenamed, matches.size(), {}, {}, mended};
  if (saved.refusal == SaveRefusal::kRewriteDeclined)
    return Refused(Problem::kStrayBytes, RewriteDeclined(port.lastMessage()), mended);
  return Refused(ProblemOf(saved), port.lastMessage(), mended);
}

std::string Plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void Report(const std::string& file, const FileResult& result, bool json, std::ostream& out) {
  std::string line;
  if (json) {
    line = "{\"path\":";
    AppendText(file, line);
    line += ",\"outcome\":";
    AppendText(OutcomeText(result.outcome), line);
    line += ",\"names\":" + std::to_string(result.names);
    if (result.mended != MendedSave::kNone) {
      line += ",\"interruptedSave\":";
      AppendText(MendedText(result.mended), line);
    }
    if (result.outcome == Outcome::kRefused) {
      line += ",\"problem\":";
      AppendText(ProblemCode(result.problem), line);
      line += ",\"reason\":";
      AppendText(result.reason, line);
    }
    out << line << "}\n";
    return;
  }
  line = Quoted(file) + ": " + OutcomeText(result.outcome);
  if (result.outcome == Outcome::kRenamed || result.outcome == Outcome::kWouldRename)
    line += " " + Plural(result.names, "name", "names");
  if (result.mended != MendedSave::kNone) {
    line += std::string(result.outcome == Outcome::kRecovered ? ": " : " after ") +
            "a save cut short was " + MendedText(result.mended);
  }
  if (result.outcome == Outcome::kRefused)
    line += ": " + result.reason;
  out << line << '\n';
}

}  // namespace

int RenameJam(const RenameRequest& request, std::ostream& out, std::ostream& err, HostIo& io) {
  if (!IsValidJamName(request.newName)) {
    const bool tooLong = request.newName.size() > static_cast<std::size_t>(kMostBytesExamined);
    err << Diagnostic(
        NameInMessage(request.newName) +
        (tooLong ? " is too long to be a jam name" : " does not obey the naming rules") +
        "; nothing was written");
    return kUsageError;
  }
  std::size_t counts[kOutcomes] = {};
  for (const std::string& file : request.files) {
    const FileResult result = RenameIn(file, request, err, io);
    counts[static_cast<int>(result.outcome)] += 1;
    Report(file, result, request.json, out);
  }
  const std::size_t done =
      counts[static_cast<int>(request.dryRun ? Outcome::kWouldRename : Outcome::kRenamed)];
  const std::size_t recovered = counts[static_cast<int>(Outcome::kRecovered)];
  const std::size_t unchanged = counts[static_cast<int>(Outcome::kUnchanged)];
  const std::size_t refused = counts[static_cast<int>(Outcome::kRefused)];
  const char* doneText = request.dryRun ? "would rename" : "renamed";
  if (request.json) {
    out << "{\"" << doneText << "\":" << done;
    if (!request.dryRun)
      out << ",\"recovered\":" << recovered;
    out << ",\"unchanged\":" << unchanged << ",\"refused\":" << refused << "}\n";
  } else {
    out << doneText << " " << Plural(done, "file", "files") << ", ";
    if (!request.dryRun)
      out << recovered << " recovered, ";
    out << unchanged << " unchanged, " << refused << " refused\n";
  }
  return refused > 0 ? kRefused : kSuccess;
}

}  // namespace quorvel::cli
