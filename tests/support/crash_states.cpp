/*
 * Works out which contents a file may hold after a crash part-way through a list of changes.
 * CrashStates has Moments split the list into the points a crash can come at. For a kill each
 * point is just replayed; for a power loss PowerLossStates starts from the last flush and combines
 * the page versions and lengths seen since. All results meet in one ordered set, so a content
 * reached in several ways comes out once.
 */
#include "support/crash_states.h"

#include <algorithm>
#include <map>
#include <set>

namespace quorvel::testing {
namespace {

constexpr std::size_t kPage = 4096;
// Ten pages with two versions each just fit (2^10 = 1024); an eleventh makes Choices fall back to
// its sample.
constexpr std::size_t kMostCombinations = 1024;

void Apply(std::string& file, const FileChange& change) {
  const auto offset = static_cast<std::size_t>(change.offset);
  switch (change.kind) {
    case FileChange::Kind::kWrite:
      // A write only ever lengthens the file, and one that starts past the end leaves zeros in the
      // gap.
      if (file.size() < offset + change.bytes.size())
        file.resize(offset + change.bytes.size(), '\0');
      file.replace(offset, change.bytes.size(), change.bytes);
      break;
    case FileChange::Kind::kSetLength:
      file.resize(offset, '\0');
      break;
    case FileChange::Kind::kFlush:
      break;
  }
}

std::string Replay(const std::string& original, const std::vector<FileChange>& done) {
  std::string file = original;
  for (const FileChange& change : done)
    Apply(file, change);
  return file;
}

// What has been done at each moment a crash can come: between two changes, and inside a write at
// each page boundary it crosses.
std::vector<std::vector<FileChange>> Moments(const std::vector<FileChange>& changes) {
  // The one empty entry is the crash before the first change.
  std::vector<std::vector<FileChange>> moments{{}};
  std::vector<FileChange> done;
  for (const FileChange& change : changes) {
    if (change.kind == FileChange::Kind::kWrite) {
      const auto offset = static_cast<std::size_t>(change.offset);
      // The first cut is the distance to the next page boundary. For 5000 bytes at offset 4000 the
      // cuts are 96 and 4192; the next, 8288, is past the end. The whole write is added after the
      // loop.
      for (std::size_t cut = (offset / kPage + 1) * kPage - offset; cut < change.bytes.size();
           cut += kPage) {
        moments.push_back(done);
        moments.back().push_back({change.kind, change.offset, change.bytes.substr(0, cut)});
      }
    }
    done.push_back(change);
    moments.push_back(done);
  }
  return moments;
}

std::string PageOf(const std::string& file, std::size_t page) {
  // Padding to a full page lets versions be compared whatever the file's length was; a page past
  // the end is all zeros.
  std::string bytes = page * kPage < file.size() ? file.substr(page * kPage, kPage) : "";
  bytes.resize(kPage, '\0');
  return bytes;
}

// The pages a change alters in memory. A shorter length frees the pages past it only together
// with the length itself; only the page it splits may be zeroed past it on its own.
std::vector<std::size_t> PagesAltered(const FileChange& change, std::size_t before,
                                      std::size_t after) {
  std::vector<std::size_t> pages;
  if (change.kind == FileChange::Kind::kWrite && !change.bytes.empty()) {
    const auto offset = static_cast<std::size_t>(change.offset);
    // The last page is that of the last byte written: 96 bytes at offset 4000 end at byte 4095 and
    // touch page 0 only. The check for empty bytes above keeps the subtraction from wrapping at
    // offset 0.
    for (std::size_t page = offset / kPage; page <= (offset + change.bytes.size() - 1) / kPage;
         ++page) {
      pages.push_back(page);
    }
  } else if (change.kind == FileChange::Kind::kSetLength && after < before && after % kPage) {
    pages.push_back(after / kPage);
  }
  return pages;
}

using Choice = std::map<std::size_t, std::size_t>;  // page -> version, 0 the durable one

std::vector<Choice> Choices(const std::map<std::size_t, std::vector<std::string>>& versions) {
  std::vector<std::size_t> pages;
  std::size_t total = 1;
  for (const auto& [page, kept] : versions) {
    // A page with only its durable version offers no choice and stays out of the result.
    if (kept.size() < 2)
      continue;
    pages.push_back(page);
    // Capped at every step, so the product can't overflow however many pages there are.
    total = std::min(total * kept.size(), kMostCombinations + 1);
  }
  std::vector<Choice> choices;
  if (total <= kMostCombinations) {
    Choice choice;
    for (const std::size_t page : pages)
      choice[page] = 0;
    for (;;) {
      choices.push_back(choice);
      std::size_t i = 0;
      // Counts up like an odometer, the first page fastest. With 2 and 3 versions it gives (0,0),
      // (1,0), (0,1), (1,1), (0,2), (1,2); then every page wraps to 0 and the loop ends. With no
      // pages the result is one empty choice.
      for (; i < pages.size(); ++i) {
        if (++choice[pages[i]] < versions.at(pages[i]).size())
          break;
        choice[pages[i]] = 0;
      }
      if (i == pages.size())
        return choices;
    }
  }
  const auto latest = [&](std::size_t page) { return versions.at(page).size() - 1; };
  // The sample uses only durable and latest versions. The extra round at k == pages.size() matches
  // no page, so `only` is then all durable and `allBut` all latest.
  for (std::size_t k = 0; k <= pages.size(); ++k) {
    Choice first, last, only, allBut;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      first[pages[i]] = i < k ? latest(pages[i]) : 0;
      last[pages[i]] = i >= pages.size() - k ? latest(pages[i]) : 0;
      only[pages[i]] = i == k ? latest(pages[i]) : 0;
      allBut[pages[i]] = i == k ? 0 : latest(pages[i]);
    }
    choices.insert(choices.end(), {first, last, only, allBut});
  }
  return choices;
}

void PowerLossStates(const std::string& original, const std::vector<FileChange>& done,
                     bool sizeAfterData, std::set<std::string>& states) {
  // One past the last flush: changes before this index are durable, those from it on may be lost
  // in part.
  std::size_t lastFlush = 0;
  for (std::size_t i = 0; i < done.size(); ++i) {
    if (done[i].kind == FileChange::Kind::kFlush)
      lastFlush = i + 1;
  }
  const std::string durable =
      Replay(original, {done.begin(), done.begin() + static_cast<std::ptrdiff_t>(lastFlush)});
  std::string memory = durable;
  std::map<std::size_t, std::vector<std::string>> versions;
  std::vector<std::size_t> lengths{durable.size()};
  for (std::size_t i = lastFlush; i < done.size(); ++i) {
    const std::size_t before = memory.size();
    Apply(memory, done[i]);
    for (const std::size_t page : PagesAltered(done[i], before, memory.size())) {
      // The durable page goes in first, since index 0 means "not written" to Choices and to the
      // loops below.
      std::vector<std::string>& kept = versions[page];
      if (kept.empty())
        kept.push_back(PageOf(durable, page));
      std::string now = PageOf(memory, page);
      if (std::find(kept.begin(), kept.end(), now) == kept.end())
        kept.push_back(std::move(now));
    }
    if (std::find(lengths.begin(), lengths.end(), memory.size()) == lengths.end())
      lengths.push_back(memory.size());
  }
  for (const Choice& choice : Choices(versions)) {
    for (const std::size_t length : lengths) {
      // Looks for a page from the old end on, inside the new length, that was left unwritten. With
      // 4096 durable bytes and 10 more written at 4096, length 4106 without page 1 is dropped when
      // size follows data; otherwise it stays, and the 10 bytes read as zeros.
      const bool unwritten = std::any_of(choice.begin(), choice.end(), [&](const auto& entry) {
        return entry.second == 0 && entry.first >= durable.size() / kPage &&
               entry.first * kPage < length;
      });
      if (sizeAfterData && length > durable.size() && unwritten)
        continue;
      std::string file = durable;
      for (const auto& [page, version] : choice) {
        if (version == 0)
          continue;
        // Makes room for the whole page, as replacing past the end would throw; the final resize
        // then cuts or zero-fills to the chosen length.
        file.resize(std::max(file.size(), (page + 1) * kPage), '\0');
        file.replace(page * kPage, kPage, versions.at(page)[version]);
      }
      file.resize(length, '\0');
      states.insert(std::move(file));
    }
  }
}

}  // namespace

std::vector<std::string> CrashStates(const std::string& original,
                                     const std::vector<FileChange>& changes, Crash crash) {
  std::set<std::string> states;
  for (const std::vector<FileChange>& done : Moments(changes)) {
    if (crash == Crash::kKill)
      states.insert(Replay(original, done));
    else
      PowerLossStates(original, done, crash == Crash::kOrderedPowerLoss, states);
  }
  return {states.begin(), states.end()};
}

}  // namespace quorvel::testing
