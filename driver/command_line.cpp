// Reading the options. "--help" and "--version" answer at once, whatever else is given; every
// other conflict is a usage error, reported before anything is read.
#include "driver/command_line.h"

#include <string_view>

namespace vorn::driver {

namespace {

// The line starts from defaults, so every field other than the problem is reset.
CommandLine usageError(std::string_view word, std::string problem) {
  CommandLine line;
  line.action = Action::kUsage;
  line.problemWord = std::string(word);
  line.problem = std::move(problem);
  return line;
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  bool check = false;
  bool interactive = false;
  bool languageServer = false;
  // argv[0] is the command's own name and is skipped.
  int at = 1;
  while (at < argc) {
    std::string_view word = argv[at];
    // A word without a leading '-', or the lone "-" for standard input, ends the options and is
    // taken as the program below.
    if (word.empty() || word[0] != '-' || word == "-") break;
    ++at;
    // The word after "--" is the program even if it starts with '-'. With nothing after "--", no
    // program is given.
    if (word == "--") {
      if (at < argc) {
        line.from = ProgramFrom::kFile;
        line.program = argv[at++];
      }
      break;
    }
    // An unknown option before --help has already returned a usage error.
    if (word == "--help") {
      line.action = Action::kHelp;
      return line;
    }
    if (word == "--version") {
      line.action = Action::kVersion;
      return line;
    }
    if (word == "--check") {
      check = true;
    } else if (word == "--explain") {
      line.explain = true;
    } else if (word == "--profile") {
      line.profile = true;
    } else if (word == "--dump-code") {
      if (at >= argc) return usageError(word, "The option needs the name of a definition after it.");
      line.dumpCode = argv[at++];
    } else if (word == "--lsp") {
      languageServer = true;
    } else if (word == "-i") {
      interactive = true;
    } else if (word == "-e") {
      // -e ends the options: every later word is a program argument.
      if (at >= argc) return usageError(word, "The option needs the program text after it.");
      line.from = ProgramFrom::kText;
      line.program = argv[at++];
      break;
    } else {
      return usageError(word, "Unknown option; vorn --help lists the options.");
    }
  }
  if (line.from == ProgramFrom::kNothing && at < argc) {
    std::string_view word = argv[at++];
    line.from = word == "-" ? ProgramFrom::kStandardInput : ProgramFrom::kFile;
    line.program = word;
  }
  // Because argv[argc] is null, an empty tail is still a null-terminated list.
  line.arguments = argv + at;
  if (languageServer) {
    // The server reads its documents from the client: no program, no arguments, no other option.
    if (argc != 2) return usageError("--lsp", "The option --lsp takes no program and no other option.");
    line.action = Action::kLanguageServer;
    return line;
  }
  if (check && interactive) return usageError("-i", "The options --check and -i exclude each other.");
  if (interactive) {
    // A word left over here is a program argument, and it is named in the error.
    if (at < argc) return usageError(argv[at], "An interactive session takes no program arguments.");
    line.action = Action::kInteractive;
    return line;
  }
  if (line.from == ProgramFrom::kNothing) {
    bool explain = line.explain;
    // Keeping --explain lets the classic usage report still carry its explanation.
    line = usageError("", "");
    line.explain = explain;
    return line;
  }
  // --dump-code implies checking; its listing is printed only after the check passes.
  if (check || !line.dumpCode.empty()) line.action = Action::kCheck;
  return line;
}

}  // namespace vorn::driver
