// Reading a program's bytes with a bound on their size.
#include "front/program_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "support/large_block.h"

namespace vorn::front {

namespace {

// Reads chunks of at most 4095 bytes into `into`, until a read gives nothing or `limit` bytes are held;
// gives how many are held.
std::size_t readChunks(std::FILE* stream, char* into, std::size_t limit) {
  constexpr std::size_t kChunk = 4095;
  std::size_t held = 0;
  for (;;) {
    std::size_t got = std::fread(into + held, 1, std::min(kChunk, limit - held), stream);
    held += got;
    if (got == 0 || held == limit) return held;
  }
}

// A stream that says nothing of its size (a pipe, a terminal, a device that may never end): read
// into one block of the largest size plus a byte, backed by huge pages, so that filling it costs
// a few hundred page faults rather than a fault per page and a copy per doubling; only the pages
// written are ever touched. The text is copied out only when it fits.
std::optional<std::string> readUnsized(std::FILE* stream, std::size_t most) {
  support::ZeroedArray<char> block(most + 1);
  std::size_t held = readChunks(stream, block.data(), most + 1);
  if (std::ferror(stream) != 0) return std::nullopt;
  if (held > most) {
    errno = EFBIG;
    return std::nullopt;
  }
  return std::string(block.data(), held);
}

}  // namespace

std::optional<std::string> readProgramStream(std::FILE* stream, std::size_t most) {
  // A regular file says how large it is: one too large is refused before a byte is read, and
  // the text of one that fits grows once instead of doubling its way up (a program of 50 MiB
  // would touch twice its size in copies). The reads stay the same.
  struct stat status {};
  if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) return readUnsized(stream, most);
  auto size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
  if (size > most) {
    errno = EFBIG;
    return std::nullopt;
  }
  std::string text;
  text.reserve(size);
  char chunk[4095];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stream)) != 0;) {
    // Checked as it grows: the file may have grown since, and a file of /proc says it is empty.
    if (got > most - text.size()) {
      errno = EFBIG;
      return std::nullopt;
    }
    text.append(chunk, got);
  }
  if (std::ferror(stream) != 0) return std::nullopt;
  return text;
}

std::optional<std::string> readProgramFile(const char* path, std::size_t most) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return std::nullopt;
  // A directory opens but cannot be read: that is an unreadable program file, not an empty one.
  std::optional<std::string> text = readProgramStream(file, most);
  int error = errno;  // why a read failed, for the explain block: closing must not change it
  std::fclose(file);
  errno = error;
  return text;
}

}  // namespace vorn::front
