// Reading a program's bytes from a file or a stream, as a run, the interactive session's :load and
// the session's start read them: in chunks of at most 4095 bytes until a read gives nothing,
// without any newline translation, and never more than the largest program vorn reads. A device
// that never ends (/dev/zero) or a file larger than that is refused as a file that cannot be read,
// instead of taking the process's memory.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace vorn::front {

// The largest program read, in bytes. Loading takes about twenty times a program's size in
// memory (a 50 MiB program peaks near 1 GB), so a larger one could not be loaded on a machine of
// tens of gigabytes anyway.
inline constexpr std::size_t kMostProgramBytes = std::size_t{256} << 20;

// Everything the stream holds, or nothing when a read fails (errno says why) or the stream holds
// more than `most` bytes (errno is then EFBIG).
std::optional<std::string> readProgramStream(std::FILE* stream, std::size_t most = kMostProgramBytes);

// The whole file as bytes, or nothing when it cannot be opened or read as a file, or is larger
// than `most` (errno then says why: EFBIG for a file too large).
std::optional<std::string> readProgramFile(const char* path, std::size_t most = kMostProgramBytes);

}  // namespace vorn::front
