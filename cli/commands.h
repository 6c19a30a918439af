#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fileaccess/host_io.h"

namespace quorvel::cli {

// Exit statuses; a call over many files reports the worst.
inline constexpr int kSuccess = 0;
inline constexpr int kRefused = 1;
inline constexpr int kUsageError = 2;

// The words of a command line, where the program was given them: never copied.
using Arguments = std::span<const char* const>;

// Each command reaches the files through `io`: the real host, or a test's.
int ListNames(Arguments files, bool json, std::ostream& out, std::ostream& err, HostIo& io);
// `edits` holds INDEX NEWNAME pairs, as given. `allowRewrite` answers OK to the question before a
// save that removes or replaces bytes that are not names.
int SetNames(const std::string& file, const std::vector<std::string>& edits, bool allowRewrite,
             std::ostream& out, std::ostream& err, HostIo& io);
// `jams`, when given, is the folder every name must be found in.
int CheckTracks(const std::vector<std::string>& files, const std::optional<std::string>& jams,
                bool json, std::ostream& out, std::ostream& err, HostIo& io);

// Finishes or undoes the saves of `files` that were cut short.
int RecoverSaves(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                 HostIo& io);

struct RenameRequest {
  std::string oldName;
  std::string newName;
  std::vector<std::string> files;
  bool dryRun = false;
  bool json = false;
  bool allowRewrite = false;  // as set's --allow-rewrite
};
// Every name equal to oldName, in any case, becomes newName, file by file, each saved as set
// saves it.
int RenameJam(const RenameRequest& request, std::ostream& out, std::ostream& err, HostIo& io);

// Runs `quorvel-cli` on its arguments, without the program name, on the real host or on `io`.
int RunCli(Arguments args, std::ostream& out, std::ostream& err);
int RunCli(Arguments args, std::ostream& out, std::ostream& err, HostIo& io);

}  // namespace quorvel::cli
