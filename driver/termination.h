// Ending the interactive session on SIGTERM or SIGHUP at any moment. While libedit reads a line it
// catches those signals to put the terminal back in order before passing them on, and it does so
// waiting for the terminal's output to drain: with output stopped (Ctrl-S, a terminal that reads
// nothing) it would wait for ever and the signal would never end the session. So the reading
// thread blocks them while libedit reads, and a thread of their own takes them: it puts the
// terminal back as the session found it without waiting, then ends the process by the signal's
// default action. Outside a read they keep their default action, and end the process at once.
#pragma once

#include <signal.h>

namespace vorn::driver {

// Notes the terminal's settings and starts the thread that takes the signals. Once per process.
void armTermination();

// Blocks SIGTERM and SIGHUP in this thread for as long as it lives.
class TerminationDeferred {
 public:
  TerminationDeferred();
  ~TerminationDeferred();
  TerminationDeferred(const TerminationDeferred&) = delete;
  TerminationDeferred& operator=(const TerminationDeferred&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace vorn::driver
