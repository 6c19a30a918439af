// The least a save of a new tail does, as a whole process: open the file, write the tail in place
// and wait for the disk; with --record, also the steps that make the save survive a kill or a
// power loss: the record past the end (a header page and zeros, then a copy of the tail), its
// flush, the tail in place, its flush, the cut back to the new length and its flush.
//
// usage: quorvel_save_floor [--record] FILE OFFSET TAIL_FILE
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/record_steps.h"

using quorvel::bench::RecordSteps;
using quorvel::bench::WriteAll;

int main(int argc, char** argv) {
  const bool record = argc == 5 && std::strcmp(argv[1], "--record") == 0;
  if (argc != 4 + (record ? 1 : 0)) {
    std::fputs("usage: quorvel_save_floor [--record] FILE OFFSET TAIL_FILE\n", stderr);
    return 2;
  }
  const char* path = argv[record ? 2 : 1];
  const off_t offset = std::strtoll(argv[record ? 3 : 2], nullptr, 10);
  std::string tail;
  if (FILE* in = std::fopen(argv[record ? 4 : 3], "rb")) {
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
      tail.append(buffer, got);
    std::fclose(in);
  }
  const int fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0)
    return 1;
  const off_t newLength = offset + static_cast<off_t>(tail.size());
  bool ok = true;
  if (record)
    ok = RecordSteps(fd, tail, lseek(fd, 0, SEEK_END), newLength);
  ok = ok && WriteAll(fd, tail, offset) && fsync(fd) == 0;
  if (record)
    ok = ok && ftruncate(fd, newLength) == 0 && fsync(fd) == 0;
  close(fd);
  return ok ? 0 : 1;
}
