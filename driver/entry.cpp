// The process entry: usage and start checks, reading the program, the session's run, and the exit
// status from the result's low bits or the report on stderr. `vorn file args...` with no option
// behaves exactly as it always has; the options only add.
#include "driver/entry.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cells/integer.h"
#include "cells/text.h"
#include "driver/command_line.h"
#include "driver/console.h"
#include "driver/program_source.h"
#include "driver/report_output.h"
#include "driver/terminal.h"
#include "driver/version.h"
#include "eval/compiled_compiler.h"
#include "eval/compiled_listing.h"
#include "eval/profile.h"
#include "eval/resolution.h"
#include "eval/value_words.h"
#include "eval/where_z.h"
#include "lsp/server.h"
#include "session/report_hints.h"
#include "session/session.h"
#include "support/assert.h"
#include "support/report.h"

namespace vorn::driver {

namespace {

constexpr std::string_view kHelp =
    "Usage: vorn [option ...] file [arg ...]\n"
    "       vorn [option ...] - [arg ...]\n"
    "       vorn [option ...] -e text [arg ...]\n"
    "       vorn -i [file]\n"
    "       vorn --lsp\n"
    "\n"
    "Runs a program written in the vorn language: loads and checks it, evaluates its entry\n"
    "applied to the address of the arguments, and exits with the integer it returns.\n"
    "\n"
    "Options (they come before the program):\n"
    "  -           read the program from standard input (the program then finds its own\n"
    "              input at end of file)\n"
    "  -e text     the program is the text; the words after it are its arguments\n"
    "  --check     load and check only: no output and status 0 when the program would run,\n"
    "              otherwise the report a run would give\n"
    "  --explain   after a report, show the source line it points at (always done when\n"
    "              stderr is a terminal)\n"
    "  --profile   run as usual, then print on stderr a table of each definition's calls\n"
    "              (compiled or on the machine), machine steps and share of the CPU time,\n"
    "              and every place where compiled code handed a term to the machine, and why\n"
    "  --dump-code name\n"
    "              check the program, then print the compiled code of the definition name\n"
    "  -i [file]   interactive session on the file's definitions: a line starting with\n"
    "              name\\ defines, any other line is evaluated and its value printed;\n"
    "              :quit or end of input ends it, Ctrl-C interrupts an evaluation\n"
    "  --lsp       serve the Language Server Protocol on standard input and output, for\n"
    "              editors: the reports a run would give, hover, definitions, renaming\n"
    "  --help      print this text\n"
    "  --version   print the version\n"
    "  --          end of options: the next word is the program file even if it starts\n"
    "              with - (or write ./-name)\n"
    "\n"
    "A first line starting with #! is skipped, so a program can be an executable script.\n"
    "\n"
    "Exit status: the program's result (its low 8 bits); 1 for a usage error; 128 when a\n"
    "failure was reported on stderr.\n"
    "\n"
    "Documentation: man vorn; the language guide language.md in the docs folder of the\n"
    "source tree or of the installation (share/doc/vorn).\n";

void writeText(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// The explain block of a report that no program text goes with: the type's plain words and
// `hint` when there is one.
void writeNoteOf(support::ReportType type, const std::string& hint = {}) {
  std::string block;
  for (const std::string& line : session::reportHints(support::makeReport(type, {}), {})) block += line + "\n";
  if (!hint.empty()) block += "hint: " + hint + "\n";
  writeText(stderr, displayForm(block));
}

int printUsage(const CommandLine& line, bool explain) {
  if (line.problem.empty()) {
    writeText(stderr, "Error.\n Type: Usage\nUsage: vorn file arg0 arg1 arg2 ...\n\\/\n");
  } else {
    writeText(stderr, "Error.\n Type: Usage\n Name: \"" + cells::hexEscapes(line.problemWord) + "\"\n" +
                          line.problem + "\n\\/\n");
  }
  if (explain) writeNoteOf(support::ReportType::Usage);
  return kUsageStatus;
}

// The report, then (when explaining) what it means and the system's reason, `error`.
int printStartReport(std::string_view path, bool explain, int error) {
  writeText(stderr, "Error.\n Type: Start\n Name: \"" + cells::hexEscapes(path) +
                        "\"\nCould not read program file.\n\\/\n");
  if (explain) writeNoteOf(support::ReportType::Start, session::startReason(error));
  return kFailureStatus;
}

// The compiled code of the definition `name` of the checked program, on stdout; status 1 when
// there is no such definition or it does not compile (its calls run on the machine).
int dumpCode(std::string_view name) {
  cells::CellRef head{std::string(name)};
  eval::Resolution resolution;
  if (!name.empty()) resolution = eval::resolveHead(head.get());
  if (resolution.definition == nullptr) {
    writeText(stderr, "vorn: no definition named " + cells::hexEscapes(name) + "\n");
    return 1;
  }
  const eval::compiled::Code* code = eval::compiled::codeFor(resolution, false);
  if (code == nullptr) {
    writeText(stdout, std::string(name) + " does not compile: its calls run on the machine\n");
    return 1;
  }
  writeText(stdout, eval::compiled::listing(*code));
  return 0;
}

// The profile goes to stderr once the run has ended, however it ends (the exit builtin too).
void printProfile() {
  eval::profile::stop();
  writeText(stderr, eval::profile::report());
}

int reportFailure(const support::ErrorReport& report, const ProgramSource& source, bool explain,
                  const std::string& more = {}) {
  writeReport(report, {{source.name, source.program, 1}}, explain, more);
  return kFailureStatus;
}

// The program being run while the Z warning may still be due: a run that ends through the exit
// builtin never returns here, so the warning is given when the process exits. Set only for the
// run itself, while its source is alive on vornMain's stack (exit does not unwind it).
const ProgramSource* runningSource = nullptr;

void warnOfSilentZ() {
  if (runningSource == nullptr) return;
  const ProgramSource& source = *runningSource;
  runningSource = nullptr;
  writeExplanation(silentZWarning({source.name, source.program, 1}));
}

// What the run knows about a "Range" report: what the value is and, when it is or holds a Z,
// where that came from.
std::string rangeNotes(const session::RunOutcome& outcome, const ProgramSource& source) {
  if (!outcome.report.is(support::ReportType::Range) || outcome.result.get() == nullptr) return {};
  std::string notes = "note: " + eval::valueWords(outcome.result.get()) + "\n";
  if (eval::holdsZ(outcome.result.get())) notes += zOriginBlock({source.name, source.program, 1});
  return notes;
}

}  // namespace

int vornMain(int argc, char** argv) {
  ENTRY_ASSERT(argc != 0);
  CommandLine line = parseCommandLine(argc, argv);
  bool explain = line.explain || stderrIsTerminal();
  switch (line.action) {
    case Action::kHelp:
      writeText(stdout, kHelp);
      return 0;
    case Action::kVersion:
      writeText(stdout, "vorn " + std::string(kVersion) + "\n");
      return 0;
    case Action::kUsage:
      // `vorn` alone, typed at a terminal, opens a session as python3 and lua do; from a script
      // it is the usage report it always was.
      if (argc == 1 && isatty(STDIN_FILENO) == 1) return runConsole(std::nullopt, explain);
      return printUsage(line, explain);
    case Action::kLanguageServer:
      return lsp::runLanguageServer();
    default:
      break;
  }
  std::optional<ProgramSource> source;
  if (line.from != ProgramFrom::kNothing) {
    errno = 0;
    source = readProgram(line);
    if (!source) {
      int error = errno;
      return printStartReport(line.from == ProgramFrom::kStandardInput ? "-" : line.program, explain, error);
    }
  }
  if (line.action == Action::kInteractive) return runConsole(source, explain);
  if (line.action == Action::kCheck) {
    support::ErrorReport report = session::checkText(source->program);
    if (!report.ok()) return reportFailure(report, *source, explain);
    return line.dumpCode.empty() ? 0 : dumpCode(line.dumpCode);
  }
  if (line.profile) {
    std::atexit(printProfile);
    eval::profile::start();
  }
  // Only when the block can be shown is it worth recording where a Z came from.
  if (explain) {
    eval::where_z::start();
    runningSource = &*source;
    std::atexit(warnOfSilentZ);
  }
  session::RunOutcome outcome = session::runText(source->program, line.arguments);
  if (!outcome.report.ok()) {
    runningSource = nullptr;  // the report's block says what there is to say
    std::string notes = explain ? rangeNotes(outcome, *source) : std::string();
    return reportFailure(outcome.report, *source, explain, notes);
  }
  warnOfSilentZ();
  auto value = static_cast<std::uint64_t>(cells::integerToInt64(outcome.result));
  return static_cast<int>(static_cast<std::uint32_t>(value));
}

}  // namespace vorn::driver
