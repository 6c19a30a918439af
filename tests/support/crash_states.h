#pragma once

#include <string>
#include <vector>

#include "support/recording_host_io.h"

namespace quorvel::testing {

enum class Crash {
  // The process is killed: the page cache survives. Any prefix of the changes, with any write cut
  // at a page boundary of the file, as the kernel copies a write page by page.
  kKill,
  // The power fails on a file system that writes a larger size only with the data below it (ext4
  // in its default mode, XFS, btrfs): the file as at the last flush, plus any of the pages
  // changed since, each in any version it had, at any length it had since.
  kOrderedPowerLoss,
  // The same where a larger size may reach the disk before the data below it (FAT, ext4 with
  // data=writeback, network file systems): pages it never wrote then read as zeros.
  kUnorderedPowerLoss,
};

// Every distinct content a file that held `original` can be left with when a crash interrupts
// `changes`, at any moment. Where a moment leaves more than 1024 combinations of pages, a sample
// of them: each page alone, all but each page, and the first and last pages in order.
std::vector<std::string> CrashStates(const std::string& original,
                                     const std::vector<FileChange>& changes, Crash crash);

}  // namespace quorvel::testing
