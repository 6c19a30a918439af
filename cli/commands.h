#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quorvel::cli {

// Exit statuses; a call over many files reports the worst.
inline constexpr int kSuccess = 0;
inline constexpr int kRefused = 1;
inline constexpr int kUsageError = 2;

int ListNames(const std::vector<std::string>& files, bool json, std::ostream& out,
              std::ostream& err);
// `edits` holds INDEX NEWNAME pairs, as given. `allowRewrite` answers OK to the question before a
// save that removes or replaces bytes that are not names.
int SetNames(const std::string& file, const std::vector<std::string>& edits, bool allowRewrite,
             std::ostream& out, std::ostream& err);
int CheckTracks(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

// Runs `quorvel-cli` on its arguments, without the program name.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quorvel::cli
