// The thread that takes SIGTERM and SIGHUP while a line is read.
#include "driver/termination.h"

#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

namespace vorn::driver {

namespace {

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

termios gSettings{};
bool gHaveSettings = false;

[[noreturn]] void takeEndingSignals() {
  sigset_t set = endingSignals();
  int signal = SIGTERM;
  while (sigwait(&set, &signal) != 0) {
  }
  // TCSANOW: the settings change without waiting for output that may never drain.
  if (gHaveSettings) tcsetattr(STDIN_FILENO, TCSANOW, &gSettings);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  pthread_kill(pthread_self(), signal);
  for (;;) pause();  // the default action ends the process
}

}  // namespace

void armTermination() {
  gHaveSettings = isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &gSettings) == 0;
  // The thread starts with every signal blocked, so that it takes these only through sigwait and
  // never runs a handler meant for the session's own thread.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  std::thread(takeEndingSignals).detach();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

TerminationDeferred::TerminationDeferred() {
  sigset_t set = endingSignals();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

TerminationDeferred::~TerminationDeferred() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace vorn::driver
