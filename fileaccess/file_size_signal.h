#pragma once

namespace quorvel {

// A write past the file-size limit (RLIMIT_FSIZE) kills a process by default, part-way through a
// save and before it can put the old bytes back. Called first thing in main, so that such a write
// fails with EFBIG instead, like any other failed write.
void FailWritesPastTheFileSizeLimit();

}  // namespace quorvel
