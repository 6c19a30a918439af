#pragma once

#include <cstddef>
#include <string>

namespace quorvel::bench {

// Where the benchmarks' track files lie: a save's cost depends on the file system's flush.
enum class Place { kTmpfs, kDisk };

// A track file of the benchmarks, made once per run in a temporary folder of its place.
struct BenchTrack {
  std::string path;
  std::size_t examined;  // bytes the scan reads, from the end of the file
};

// A track whose tail holds `names` made-up names, after a 64 KiB body that ends the scan right
// before the tail.
const BenchTrack& TrackFile(std::size_t names, Place place);

// Writes a track of the same make into `folder`, returning it.
BenchTrack WriteTrack(const std::string& folder, std::size_t names);

// How many made-up names fill the longest tail the scan takes, 32767 bytes.
std::size_t NamesInLongestTail();

// The file system of a place as the kernel names it ("tmpfs", "ext4", ...).
std::string FileSystemOf(Place place);

}  // namespace quorvel::bench
