// The remembered flush failures of stdout and stderr, and the lines that name them at the end.
#include "support/output_flush.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace vorn::support {

namespace {

// The first failure of each standard stream, as an errno value; 0 while there was none. A stream
// keeps its first reason: a later flush may fail only because the first one did.
int stdoutFailure = 0;
int stderrFailure = 0;

// Writes the line straight to the descriptor of stderr: stderr's own buffer may be what failed.
void nameFailure(const char* stream, int reason) {
  std::string line = std::string("vorn: cannot write ") + stream + ": " + std::strerror(reason) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

bool flushOutput(std::FILE* stream) {
  errno = 0;
  if (std::fflush(stream) == 0) return true;
  int reason = errno != 0 ? errno : EIO;
  if (reason == EPIPE) return false;
  if (stream == stdout && stdoutFailure == 0) stdoutFailure = reason;
  if (stream == stderr && stderrFailure == 0) stderrFailure = reason;
  return false;
}

int finishOutput(int status, int failureStatus) {
  flushOutput(stdout);
  flushOutput(stderr);
  std::fflush(nullptr);
  bool failed = stdoutFailure != 0 || stderrFailure != 0;
  // Each failure is named once, should the process go on to a second end.
  if (stdoutFailure != 0) nameFailure("standard output", std::exchange(stdoutFailure, 0));
  if (stderrFailure != 0) nameFailure("standard error", std::exchange(stderrFailure, 0));
  // A parent sees the low 8 bits of the status: those must not read as success.
  return failed && (status & 0xff) == 0 ? failureStatus : status;
}

}  // namespace vorn::support
