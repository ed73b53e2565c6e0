// Flushing the standard streams so that no output is lost without a word. A flush of stdout or
// stderr that fails (a full disk, /dev/full, a closed descriptor) is remembered with its reason;
// when the process ends, each remembered failure is named on stderr in one line and the exit
// status says failure. A broken pipe is not remembered: like other Unix tools, vorn then ends by
// SIGPIPE, or goes on quietly where that signal is ignored.
#pragma once

#include <cstdio>

namespace vorn::support {

// Flushes the stream; a failure of stdout or stderr is remembered for finishOutput. Gives
// whether the flush went through.
bool flushOutput(std::FILE* stream);

// The last flush before the process ends: stdout and stderr, then every other stream. Names each
// remembered failure on stderr ("vorn: cannot write standard output: <reason>") and gives the
// exit status: `status` itself, or `failureStatus` when a flush failed and the low 8 bits of
// `status`, all that a parent sees, are 0.
int finishOutput(int status, int failureStatus);

}  // namespace vorn::support
