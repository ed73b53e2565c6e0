// Reading a program's bytes under the size bound: a file or a stream of exactly the bound is read
// whole; one byte more, or a device that never ends, is refused with EFBIG without being held.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "front/program_file.h"

namespace vorn::front {
namespace {

std::string scratchFile(const std::string& bytes) {
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("vorn_program_file_" + std::to_string(::getpid()));
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// What reading `bytes` through a pipe, written by another thread, gives with the bound `most`.
std::optional<std::string> readThroughPipe(const std::string& bytes, std::size_t most) {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  std::thread writer([&] {
    EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(ends[1]);
  });
  std::FILE* stream = ::fdopen(ends[0], "rb");
  errno = 0;
  std::optional<std::string> text = readProgramStream(stream, most);
  int error = errno;
  writer.join();
  std::fclose(stream);
  errno = error;
  return text;
}

TEST(ProgramFile, ReadsUpToTheBoundAndRefusesMore) {
  const std::string bytes = "main,main\\a\\0\n" + std::string(5000, ' ');  // more than one chunk
  std::string path = scratchFile(bytes);
  EXPECT_EQ(readProgramFile(path.c_str(), bytes.size()), bytes);
  errno = 0;
  EXPECT_EQ(readProgramFile(path.c_str(), bytes.size() - 1), std::nullopt);
  EXPECT_EQ(errno, EFBIG);
  std::filesystem::remove(path);

  EXPECT_EQ(readThroughPipe(bytes, bytes.size()), bytes);
  EXPECT_EQ(readThroughPipe(bytes, bytes.size() - 1), std::nullopt);
  EXPECT_EQ(errno, EFBIG);
  EXPECT_EQ(readThroughPipe("", 0), "");
}

TEST(ProgramFile, ADeviceThatNeverEndsIsRefused) {
  errno = 0;
  EXPECT_EQ(readProgramFile("/dev/zero", std::size_t{1} << 20), std::nullopt);
  EXPECT_EQ(errno, EFBIG);
  errno = 0;
  EXPECT_EQ(readProgramFile("/dev/zero"), std::nullopt);  // at the largest program's size
  EXPECT_EQ(errno, EFBIG);
}

TEST(ProgramFile, AFileThatCannotBeReadSaysWhy) {
  errno = 0;
  EXPECT_EQ(readProgramFile("/no/such/vorn/program.vn"), std::nullopt);
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_EQ(readProgramFile("/"), std::nullopt);
  EXPECT_EQ(errno, EISDIR);
}

}  // namespace
}  // namespace vorn::front
