#include "cli/jam_folder.h"

#include <algorithm>
#include <system_error>

#include "cli/ascii_case.h"

namespace quorvel::cli {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
  return lower;
}

}  // namespace

const std::map<std::string, std::string>& JamFolder::Entries(const std::filesystem::path& folder) {
  const auto found = read_.find(folder);
  if (found != read_.end())
    return found->second;
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    const auto [at, added] = entries.emplace(Lower(name), name);
    if (!added && name < at->second)
      at->second = name;
  }
  return read_.emplace(folder, std::move(entries)).first->second;
}

bool JamFolder::Holds(std::string_view name) {
  std::filesystem::path at = root_;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = std::min(name.find('\\', from), name.size());
    const std::map<std::string, std::string>& entries = Entries(at);
    const auto found = entries.find(Lower(name.substr(from, end - from)));
    if (found == entries.end())
      return false;
    at /= found->second;
    if (end == name.size())
      break;
    from = end + 1;
  }
  std::error_code error;
  return std::filesystem::is_regular_file(at, error);
}

}  // namespace quorvel::cli
