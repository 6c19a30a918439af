/*
 * Looks a track's name up as a path below a root folder, one component at a time. Find walks down
 * from root_, asking Read for the listing of each folder it reaches. Read keeps each listing for
 * the life of the JamFolder, so files added or removed after a folder's first reading go
 * unnoticed.
 */
#include "cli/jam_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "cli/ascii_case.h"

namespace quorvel::cli {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
  return lower;
}

// Compares whole components, not characters: /a/jams2/x is not under /a/jams, though its text
// begins the same way. The root counts as under itself.
bool IsUnder(const fs::path& path, const fs::path& root) {
  const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return rootEnd == root.end();
}

}  // namespace

JamFolder::JamFolder(const fs::path& root) {
  std::error_code error;
  root_ = fs::canonical(root, error);
  if (error)
    root_ = fs::absolute(root);
}

const JamFolder::Listing* JamFolder::Read(const fs::path& folder) {
  struct stat info {};
  // Null makes Find answer kMissing, whereas a folder that is there but can't be listed gets a
  // listing with an error, which becomes kUnreadable.
  if (::stat(folder.string().c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return nullptr;
  const Identity identity{info.st_dev, info.st_ino, info.st_ino == 0 ? folder.string() : ""};
  if (const auto found = read_.find(identity); found != read_.end())
    return &found->second;
  Listing listing;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // The iterator leaves out "." and "..", so a name with such a component finds no entry and is
    // missing rather than climbing out of the folder.
    listing.entries[Lower(name)].push_back(name);
  }
  // Entries gathered before a failure stay in the listing, so Find must test `error` before it
  // uses them.
  if (error)
    listing.error = error.message();
  for (auto& [lower, names] : listing.entries)
    std::sort(names.begin(), names.end());
  // Elements of a std::map stay in place as others are added, so the pointer outlives later reads.
  return &read_.emplace(identity, std::move(listing)).first->second;
}

// Each component is matched in the folder the path so far leads to, without symbolic links, so
// a loop of links costs no more than the folders it passes through. Where names differ only by
// case, a folder is taken on the way and an ordinary file at the end.
JamLookup JamFolder::Find(std::string_view name) {
  fs::path at = root_;
  std::size_t from = 0;
  for (;;) {
    // For `Drums\Kick.wav`, the first round takes 0 to 5 and wants a folder; the second starts at
    // 6, finds no further backslash, ends at the size, 14, and wants a file.
    const std::size_t end = std::min(name.find('\\', from), name.size());
    const bool last = end == name.size();
    const Listing* listing = Read(at);
    if (!listing)
      return {};
    if (!listing->error.empty())
      return {JamLookup::kUnreadable, at.string(), listing->error};
    const auto found = listing->entries.find(Lower(name.substr(from, end - from)));
    if (found == listing->entries.end())
      return {};
    std::error_code error;
    const auto wanted = [&](const std::string& entry) {
      const fs::file_status status = fs::status(at / entry, error);
      return last ? fs::is_regular_file(status) : fs::is_directory(status);
    };
    const auto chosen = std::find_if(found->second.begin(), found->second.end(), wanted);
    if (chosen == found->second.end())
      return {};
    const fs::path next = at / *chosen;
    // fs::status above followed the link, so its target has the right kind; where it lies is still
    // to be checked.
    if (fs::is_symlink(fs::symlink_status(next, error))) {
      at = fs::canonical(next, error);
      if (error)
        return {};
      if (!IsUnder(at, root_))
        return {JamLookup::kOutside, {}, {}};
    } else {
      at = next;
    }
    if (last)
      return {JamLookup::kFound, {}, {}};
    from = end + 1;
  }
}

}  // namespace quorvel::cli
