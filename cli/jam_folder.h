#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace quorvel::cli {

// A game's folder of jams, looked into as the system the tracks come from looks: each `\`
// component of a name matched against a folder's entries without regard to ASCII case. Each
// folder is read once.
class JamFolder {
 public:
  explicit JamFolder(std::filesystem::path root) : root_(std::move(root)) {}

  // Whether `name` resolves to an ordinary file under the folder.
  bool Holds(std::string_view name);

 private:
  // A folder's entries by their names in lower case; where two differ only by case, the first in
  // byte order.
  const std::map<std::string, std::string>& Entries(const std::filesystem::path& folder);

  std::filesystem::path root_;
  std::map<std::filesystem::path, std::map<std::string, std::string>> read_;
};

}  // namespace quorvel::cli
