/*
 * Exercises FileServices on real files in a temporary directory, with FailingHostIo underneath so
 * that a chosen host call can be counted or made to fail. Files are opened under small integer
 * handles and used through them; the checks cover the data read, the code of a thrown Failure and
 * the bytes left on disk. ReadBytes looks at the disk only after CloseFile, because a written
 * record may stay in memory until a flush or a close.
 */
#include "fileaccess/file_services.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "port/failure.h"
#include "support/failing_host_io.h"
#include "support/record.h"
#include "support/temp_dir.h"

namespace quorvel::testing {
namespace {

using namespace failure_code;

class FileServicesTest : public ::testing::Test {
 protected:
  std::string MakeFile(const std::string& bytes, const std::string& name = "f.dat") {
    return dir.Write(name, bytes);
  }
  TempDir dir;
  FailingHostIo io;
  // Declared after io because members are built in declaration order and this one is given io; on
  // teardown it goes first.
  FileServices files{io};
};

// Gives 0 when the action throws no Failure. Any other exception type passes through and fails the
// test.
int16_t CodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return 0;
}

TEST_F(FileServicesTest, ReadsAndWritesOneByteRecordsAtOneBasedPositions) {
  const std::string path = MakeFile("abc");
  files.OpenFile(path, file_mode::kRecords, 1, 1);
  EXPECT_EQ(Record(files, 1, 1), "a");
  EXPECT_EQ(Record(files, 1, 3), "c");
  files.WriteRecord(1, 2, "B");
  // Positions 4 and 5 lie just past the three original bytes, so these writes grow the file to 5
  // and make 6 the first position past the end.
  files.WriteRecord(1, 4, "d");
  files.WriteRecord(1, 5, "e");
  EXPECT_EQ(Record(files, 1, 2), "B") << "a read sees what was written before it";
  EXPECT_EQ(files.FileSize(1), 5);
  EXPECT_EQ(CodeOf([&] { Record(files, 1, 6); }), kInputPastEnd);
  EXPECT_EQ(CodeOf([&] { Record(files, 1, 0); }), kBadRecordNumber);
  files.CloseFile(1);
  EXPECT_EQ(ReadBytes(path), "aBcde");
}

TEST_F(FileServicesTest, HandlesAreTheSmallestFreeNumbers) {
  const std::string path = MakeFile("x");
  EXPECT_EQ(files.NextFreeHandle(), 1);
  files.OpenFile(path, file_mode::kRecords, 1, 1);
  files.OpenFile(path, file_mode::kRecords, 2, 1);
  files.OpenFile(path, file_mode::kRecords, 3, 1);
  files.CloseFile(2);
  // 1 and 3 are still open, so the gap at 2 is offered before 4.
  EXPECT_EQ(files.NextFreeHandle(), 2);
  EXPECT_EQ(CodeOf([&] { files.OpenFile(path, file_mode::kRecords, 3, 1); }), kFileAlreadyOpen);
  EXPECT_EQ(CodeOf([&] { files.OpenFile(path, file_mode::kRecords, 0, 1); }), kBadFileNameOrNumber);
  EXPECT_EQ(CodeOf([&] { Record(files, 2, 1); }), kBadFileNameOrNumber);
  // Handle 4 is free and the file exists, which leaves the mode as the only thing to refuse.
  EXPECT_EQ(CodeOf([&] { files.OpenFile(path, 9, 4); }), kBadFileMode);
  // The commands close their handle whether or not anything was opened under it.
  EXPECT_NO_THROW(files.CloseFile(2));
  EXPECT_NO_THROW(files.CloseFile(0));
  EXPECT_EQ(io.Count(HostCall::kClose), 1) << "only the file under 2 was ever closed";
  EXPECT_EQ(Record(files, 1, 1), "x");
  EXPECT_EQ(Record(files, 3, 1), "x");
}

TEST_F(FileServicesTest, FindsOnlyOrdinaryFiles) {
  const std::string path = MakeFile("x", "Track.DAT");
  std::filesystem::create_directory(dir.Path("folder"));
  EXPECT_EQ(files.FindFile(path), "Track.DAT");
#ifdef _WIN32
  EXPECT_EQ(files.FindFile(dir.Path("track.dat")), "track.dat")
      << "names that differ only in case are one file";
#else
  EXPECT_EQ(files.FindFile(dir.Path("track.dat")), "");
#endif
  // A directory, a missing directory and a path that runs through an ordinary file all count as
  // not found, without a throw.
  EXPECT_EQ(files.FindFile(dir.Path("folder")), "");
  EXPECT_EQ(files.FindFile(dir.Path("no/such/file")), "");
  EXPECT_EQ(files.FindFile(path + "/below"), "");
  // The 1 counts from here, so the next stat fails. A lookup that breaks must throw instead of
  // passing for a missing file.
  io.Fail(HostCall::kStat, 1, EIO);
  EXPECT_EQ(CodeOf([&] { files.FindFile(path); }), kDeviceError) << "not the table's full disk";
}

TEST_F(FileServicesTest, ModesCreateReplaceAndRefuseAsTheyShould) {
  const std::string path = dir.Path("new.dat");
  EXPECT_EQ(CodeOf([&] { files.OpenFile(path, file_mode::kInput, 1); }), kPathNotFound);
  for (const int16_t mode : {file_mode::kOutput, file_mode::kAppend, file_mode::kRecords}) {
    EXPECT_EQ(CodeOf([&] { files.OpenFile(path, mode, 1, 1); }), kPathNotFound) << mode;
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{}) << "nothing is created unless asked";
  files.OpenFile(path, file_mode::kBinary, 1, 1, {.create = true});
  // Record 3 of an empty file with one-byte records leaves a gap of two bytes, which reads back as
  // zeros.
  files.WriteRecord(1, 3, "z");
  EXPECT_EQ(CodeOf([&] { files.WriteRecord(1, 1, "toolong"); }), kBadRecordLength);
  files.CloseFile(1);
  EXPECT_EQ(ReadBytes(path), std::string("\0\0z", 3));

  files.OpenFile(path, file_mode::kInput, 1);
  EXPECT_EQ(CodeOf([&] { Record(files, 1, 1); }), kBadFileMode);
  files.CloseFile(1);
  // Output mode empties an existing file even without the create option.
  files.OpenFile(path, file_mode::kOutput, 1);
  files.CloseFile(1);
  EXPECT_EQ(ReadBytes(path), "");
  files.OpenFile(path, file_mode::kRecords, 1, 1, {.access = Access::kReadOnly});
  EXPECT_EQ(CodeOf([&] { files.WriteRecord(1, 1, "x"); }), kBadFileMode);
  files.CloseFile(1);
  EXPECT_EQ(CodeOf([&] { files.OpenFile(dir.Path("none/x.dat"), file_mode::kRecords, 1, 1); }),
            kPathNotFound);
}

TEST_F(FileServicesTest, RecordsModeFallsBackToReadingWhereWritingIsRefused) {
  const std::string path = MakeFile("abc");
  if (!SetImmutable(path, true))
    GTEST_SKIP() << "cannot make files immutable (on Windows, read-only) here";
  // The open itself succeeds; the refusal surfaces only at the first write, with the system's own
  // reason.
  files.OpenFile(path, file_mode::kRecords, 1, 1);
  EXPECT_EQ(Record(files, 1, 3), "c");
  try {
    files.WriteRecord(1, 1, "x");
    ADD_FAILURE() << "writing must fail";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kAccessDenied);
    EXPECT_EQ(failure.reason(), std::strerror(kImmutableError));
  }
  files.CloseFile(1);
  // An immutable file can't be deleted, so the flag must go before the temporary directory is
  // cleaned up.
  SetImmutable(path, false);
  EXPECT_EQ(ReadBytes(path), "abc");
}

TEST_F(FileServicesTest, AFailedWriteIsReportedAndNeverRepeatedLater) {
  const std::string path = MakeFile("abc");
  files.OpenFile(path, file_mode::kRecords, 1, 1);
  files.WriteRecord(1, 1, "X");
  io.Fail(HostCall::kPwrite, 1, ENOSPC);
  EXPECT_EQ(CodeOf([&] { files.Flush(1); }), kDiskFull);
  files.CloseFile(1);
  EXPECT_EQ(ReadBytes(path), "abc");
  // The failed attempt is itself counted, so 1 shows that CloseFile did not try the write again.
  EXPECT_EQ(io.Count(HostCall::kPwrite), 1);
}

}  // namespace
}  // namespace quorvel::testing
