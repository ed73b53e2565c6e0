// The session loop. SIGINT is caught only here: the handler sets the flag that the machine polls,
// and is installed without SA_RESTART, so that a read waiting for input returns at once (the
// prompt's, or a program's own). A plain run never installs it.
#include "driver/console.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "driver/entry.h"
#include "driver/line_reader.h"
#include "driver/termination.h"
#include "driver/report_output.h"
#include "driver/terminal.h"
#include "driver/version.h"
#include "session/interactive.h"
#include "support/interrupt.h"
#include "support/output_flush.h"

namespace vorn::driver {

namespace {

using session::LineOutcome;

void onInterrupt(int) { support::interruptRequested.store(true); }

void armInterrupt() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  // A session started with SIGINT blocked would never see Ctrl-C.
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
}

void writeOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  support::flushOutput(stdout);  // a failure is named when the session ends
}

void writeNote(const std::string& line) {
  support::flushOutput(stdout);
  std::string text = displayForm(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// The reports of a line point into the line itself first, then into the program file.
std::vector<ExcerptSource> sourcesFor(const std::string& line, int number,
                                      const std::optional<ProgramSource>& program) {
  std::vector<ExcerptSource> sources{{"<input>", line, number}};
  if (program) sources.push_back({program->name, program->program, 1});
  return sources;
}

// Reads one entry: a line, and the lines that continue it while brackets are open or it ends in a
// backslash or a comma. kInterrupted abandons the whole entry.
LineReader::Got readEntry(LineReader& reader, std::string& entry) {
  entry.clear();
  LineReader::Got got = reader.read(entry, false);
  while (got == LineReader::Got::kLine && session::needsMoreLines(entry)) {
    std::string more;
    LineReader::Got next = reader.read(more, true);
    if (next == LineReader::Got::kInterrupted) return next;
    if (next == LineReader::Got::kEnd) break;  // what there is goes in, and is reported
    entry += '\n';
    entry += more;
  }
  return got;
}

void writeOutcome(const LineOutcome& outcome, const std::vector<ExcerptSource>& sources, bool explain,
                  bool showBytes) {
  switch (outcome.kind) {
    case LineOutcome::Kind::kNothing:
    case LineOutcome::Kind::kDefined:
    case LineOutcome::Kind::kQuit:
      break;
    case LineOutcome::Kind::kValue:
      // On a terminal unprintable bytes show as their keys, as in reports.
      writeOut((showBytes ? displayForm(outcome.shown) : outcome.shown) + "\n");
      break;
    case LineOutcome::Kind::kText:
      writeOut(showBytes ? displayForm(outcome.shown) : outcome.shown);
      break;
    case LineOutcome::Kind::kReport: {
      std::vector<ExcerptSource> where = sources;
      if (outcome.sourceName) where = {{*outcome.sourceName, outcome.sourceText, 1}};
      writeReport(outcome.report, where, explain);
      for (const support::ErrorReport& report : outcome.moreReports) writeReport(report, where, explain);
      break;
    }
    case LineOutcome::Kind::kInterrupted:
      support::flushOutput(stdout);
      std::fputs("Interrupted.\n", stderr);
      break;
  }
  for (const std::string& note : outcome.notes) writeNote(note);
}

}  // namespace

int runConsole(const std::optional<ProgramSource>& program, bool explain) {
  armInterrupt();
  armTermination();
  // A line that asks for more memory than the system gives is reported and the session goes on;
  // a plain run ends with the fatal error instead.
  std::set_new_handler(nullptr);
  std::optional<std::string_view> text;
  if (program) text = program->program;
  session::StartOutcome started = session::startInteractive(text, program ? program->name : std::string());
  for (const support::ErrorReport& report : started.reports) {
    writeReport(report, {{program->name, program->program, 1}}, explain);
  }
  LineReader reader;
  bool showBytes = isatty(STDOUT_FILENO) == 1;
  if (reader.onTerminal()) {
    writeOut("vorn " + std::string(kVersion) +
             ": :help lists the commands; :quit or Ctrl-D ends, Ctrl-C interrupts.\n");
  }
  int number = 0;
  for (;;) {
    support::interruptRequested.store(false);
    std::clearerr(stdin);  // an interrupted read of a program leaves the error flag set
    std::string line;
    LineReader::Got got = readEntry(reader, line);
    if (got == LineReader::Got::kEnd) break;
    if (got == LineReader::Got::kInterrupted) continue;
    ++number;
    if (line.find_first_not_of(" \t\r\n") != std::string::npos) reader.remember(line);
    LineOutcome outcome = session::enterLine(line);
    if (outcome.kind == LineOutcome::Kind::kQuit) break;
    writeOutcome(outcome, sourcesFor(line, number, program), explain, showBytes);
  }
  support::flushOutput(stdout);
  return 0;
}

}  // namespace vorn::driver
