// The floor of `quorvel-cli list`: the least a program does that lists the same names. For each
// file it opens, reads the last 8 KiB in one read (32 KiB when the names reach further), walks
// them backwards once, splitting out the runs of printable bytes that end in ".jam" until seven
// runs in a row are not names, and prints what `quorvel-cli list` prints: the names, or with
// --json the same JSON line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kFirstRead = 8 * 1024;
constexpr std::size_t kLongestRead = 32 * 1024;
constexpr std::size_t kTrailer = 4;
constexpr int kRunEndsWithoutName = 7;

bool Printable(char c) {
  return c >= '!' && c <= '~';
}

struct Listing {
  std::vector<std::string_view> names;  // last first
  long long firstNamePos = 0;
  long long length = 0;
  std::string_view trailer;
  char separator = 0;
};

// Walks `bytes`, the end of a file of `length` bytes; false when it ran out of bytes first.
bool Walk(std::string_view bytes, long long length, Listing& out) {
  out.names.clear();
  out.length = length;
  out.trailer = bytes.substr(bytes.size() - kTrailer);
  out.separator = bytes[bytes.size() - kTrailer - 1];
  const char* const begin = bytes.data();
  const char* end = begin + bytes.size() - kTrailer - 1;
  int misses = 0;
  while (misses < kRunEndsWithoutName) {
    const char* start = end;
    while (start != begin && Printable(start[-1]))
      --start;
    if (start == begin && static_cast<long long>(bytes.size()) < length)
      return false;
    const std::string_view run(start, static_cast<std::size_t>(end - start));
    ++misses;
    if (run.ends_with(".jam")) {
      out.names.push_back(run);
      out.firstNamePos = length - static_cast<long long>(begin + bytes.size() - start) + 1;
      misses = 0;
    }
    if (start == begin)
      break;
    end = start - 1;
  }
  return true;
}

bool List(const char* path, std::string& buffer, Listing& out) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat info {};
  fstat(fd, &info);
  bool listed = false;
  for (const std::size_t read : {kFirstRead, kLongestRead}) {
    const std::size_t size = std::min<std::size_t>(read, static_cast<std::size_t>(info.st_size));
    buffer.resize(size);
    if (size <= kTrailer ||
        pread(fd, buffer.data(), size, info.st_size - static_cast<off_t>(size)) !=
            static_cast<ssize_t>(size)) {
      break;
    }
    listed = Walk(buffer, info.st_size, out);
    if (listed)
      break;
  }
  close(fd);
  return listed;
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  const auto special = [](char c) { return c == '"' || c == '\\'; };
  auto from = text.begin();
  for (auto at = from; (at = std::find_if(from, text.end(), special)) != text.end(); from = at + 1)
    ((out += std::string_view(from, at)) += '\\') += *at;
  (out += std::string_view(from, text.end())) += '"';
}

void AppendJson(std::string& out, const char* path, const Listing& listing) {
  out += "{\"path\":";
  AppendJsonString(out, path);
  out += ",\"outcome\":\"ok\",\"names\":[";
  for (auto name = listing.names.rbegin(); name != listing.names.rend(); ++name) {
    if (name != listing.names.rbegin())
      out += ',';
    AppendJsonString(out, *name);
  }
  out += "],\"firstNamePos\":" + std::to_string(listing.firstNamePos) +
         ",\"separator\":" + std::to_string(static_cast<unsigned char>(listing.separator)) +
         ",\"trailer\":[";
  for (std::size_t i = 0; i < listing.trailer.size(); ++i)
    out += (i ? "," : "") + std::to_string(static_cast<unsigned char>(listing.trailer[i]));
  out += "],\"length\":" + std::to_string(listing.length) + "}\n";
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool json = argc > 1 && std::string_view(argv[1]) == "--json";
  const int first = json ? 2 : 1;
  static char outBuffer[64 * 1024];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  std::string buffer, out;
  Listing listing;
  int status = 0;
  for (int i = first; i < argc; ++i) {
    out.clear();
    if (!List(argv[i], buffer, listing)) {
      std::fprintf(stderr, "%s: not listed\n", argv[i]);
      status = 1;
      continue;
    }
    if (json) {
      AppendJson(out, argv[i], listing);
    } else {
      if (argc - first > 1)
        (out += argv[i]) += ":\n";
      for (auto name = listing.names.rbegin(); name != listing.names.rend(); ++name)
        (out += *name) += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return status;
}
