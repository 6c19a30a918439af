/* The floor of `quorvel-cli list`: the least a program does that lists the same names. For each
 * file it makes four system calls, open, fstat, pread and close: it reads the last 8 KiB in one
 * read (32 KiB when the names reach further), walks them backwards once, splitting out the runs of
 * printable bytes that end in ".jam" until seven runs in a row are not names, and prints what
 * `quorvel-cli list` prints: the names, or with --json the same JSON line, from the bytes read.
 *
 * Written in C and built twice: as C, linked to the C library alone, and as C++, linked to the
 * shared C++ runtime, to show what loading that runtime costs any program linked to it. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kFirstRead = 8 * 1024, kLongestRead = 32 * 1024, kTrailer = 4, kRunEndsWithoutName = 7 };
enum { kMostNames = kLongestRead / 5 };

struct Run {
  const char* start;
  size_t size;
};

struct Listing {
  struct Run names[kMostNames]; /* last first */
  size_t count;
  long long firstNamePos;
  long long length;
  const char* trailer;
  char separator;
};

static int Printable(char c) {
  return c >= '!' && c <= '~';
}

static int EndsInJam(const char* start, size_t size) {
  return size >= 4 && memcmp(start + size - 4, ".jam", 4) == 0;
}

/* Walks `size` bytes, the end of a file of `length` bytes; 0 when it ran out of bytes first. */
static int Walk(const char* begin, size_t size, long long length, struct Listing* out) {
  out->count = 0;
  out->length = length;
  out->trailer = begin + size - kTrailer;
  out->separator = begin[size - kTrailer - 1];
  const char* end = begin + size - kTrailer - 1;
  int misses = 0;
  while (misses < kRunEndsWithoutName) {
    const char* start = end;
    while (start != begin && Printable(start[-1]))
      --start;
    if (start == begin && (long long)size < length)
      return 0;
    ++misses;
    if (EndsInJam(start, (size_t)(end - start))) {
      out->names[out->count].start = start;
      out->names[out->count].size = (size_t)(end - start);
      out->count += 1;
      out->firstNamePos = length - (long long)(begin + size - start) + 1;
      misses = 0;
    }
    if (start == begin)
      break;
    end = start - 1;
  }
  return 1;
}

static int List(const char* path, char* buffer, struct Listing* out) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return 0;
  struct stat info;
  fstat(fd, &info);
  int listed = 0;
  const size_t reads[] = {kFirstRead, kLongestRead};
  for (int i = 0; i < 2 && !listed; ++i) {
    const size_t size = reads[i] < (size_t)info.st_size ? reads[i] : (size_t)info.st_size;
    if (size <= kTrailer || pread(fd, buffer, size, info.st_size - (off_t)size) != (ssize_t)size)
      break;
    listed = Walk(buffer, size, info.st_size, out);
  }
  close(fd);
  return listed;
}

static void PutJsonString(const char* text, size_t size) {
  putchar('"');
  for (size_t i = 0; i < size; ++i) {
    if (text[i] == '"' || text[i] == '\\')
      putchar('\\');
    putchar(text[i]);
  }
  putchar('"');
}

static void PutJson(const char* path, const struct Listing* listing) {
  fputs("{\"path\":", stdout);
  PutJsonString(path, strlen(path));
  fputs(",\"outcome\":\"ok\",\"names\":[", stdout);
  for (size_t i = listing->count; i-- > 0;) {
    PutJsonString(listing->names[i].start, listing->names[i].size);
    if (i > 0)
      putchar(',');
  }
  printf("],\"firstNamePos\":%lld,\"separator\":%u,\"trailer\":[%u,%u,%u,%u],\"length\":%lld}\n",
         listing->firstNamePos, (unsigned char)listing->separator,
         (unsigned char)listing->trailer[0], (unsigned char)listing->trailer[1],
         (unsigned char)listing->trailer[2], (unsigned char)listing->trailer[3], listing->length);
}

int main(int argc, char* argv[]) {
  const int json = argc > 1 && strcmp(argv[1], "--json") == 0;
  const int first = json ? 2 : 1;
  static char outBuffer[64 * 1024];
  setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  static char buffer[kLongestRead];
  static struct Listing listing;
  int status = 0;
  for (int i = first; i < argc; ++i) {
    if (!List(argv[i], buffer, &listing)) {
      fprintf(stderr, "%s: not listed\n", argv[i]);
      status = 1;
      continue;
    }
    if (json) {
      PutJson(argv[i], &listing);
      continue;
    }
    if (argc - first > 1)
      printf("%s:\n", argv[i]);
    for (size_t n = listing.count; n-- > 0;) {
      fwrite(listing.names[n].start, 1, listing.names[n].size, stdout);
      putchar('\n');
    }
  }
  return status;
}
