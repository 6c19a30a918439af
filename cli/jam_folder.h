#pragma once

#include <sys/types.h>

#include <compare>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::cli {

// What looking a name up in a folder of jams found.
struct JamLookup {
  enum Result {
    kFound,       // an ordinary file under the folder
    kMissing,     // nothing of that name, or not an ordinary file
    kOutside,     // the name leads out of the folder through a symbolic link
    kUnreadable,  // a folder on the way can't be read; `folder` and `why` say which and why
  };
  Result result = kMissing;
  std::string folder;
  std::string why;
};

// A game's folder of jams, looked into as the system the tracks come from looks: each `\`
// component of a name matched against a folder's entries without regard to ASCII case. Each
// folder is read once, by its identity, however many paths lead to it.
class JamFolder {
 public:
  explicit JamFolder(const std::filesystem::path& root);

  JamLookup Find(std::string_view name);

 private:
  // Device and inode; where the system gives no inode (0), the folder's path without links.
  struct Identity {
    dev_t device;
    ino_t inode;
    std::string path;
    auto operator<=>(const Identity&) const = default;
  };
  // A folder's entries by their names in lower case; where several differ only by case, all of
  // them, in byte order.
  struct Listing {
    std::map<std::string, std::vector<std::string>> entries;
    std::string error;  // why it can't be read; empty when it was read
  };

  // The listing of the folder at `folder`, a path without symbolic links; null when nothing is
  // there to read.
  const Listing* Read(const std::filesystem::path& folder);

  std::filesystem::path root_;  // without symbolic links
  std::map<Identity, Listing> read_;
};

}  // namespace quorvel::cli
