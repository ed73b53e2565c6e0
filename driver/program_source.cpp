// Reading the program: from a file or standard input as front/program_file.h reads them, or
// the text given with -e.
#include "driver/program_source.h"

#include "front/program_file.h"

namespace vorn::driver {

// Turns the command line's choice of program into a named text (a file, standard input read to its
// end, or the -e text), then blanks any leading "#!" line.
std::optional<std::string> readProgramFile(const char* path) { return front::readProgramFile(path); }

std::optional<ProgramSource> readProgram(const CommandLine& line) {
  ProgramSource source;
  std::optional<std::string> text;
  switch (line.from) {
    case ProgramFrom::kFile:
      source.name = std::string(line.program);
      text = readProgramFile(source.name.c_str());
      break;
    case ProgramFrom::kStandardInput:
      source.name = "<stdin>";
      text = front::readProgramStream(stdin);
      break;
    case ProgramFrom::kText:
      source.name = "<-e>";
      text = std::string(line.program);
      break;
    case ProgramFrom::kNothing:
      // No program was named, so nothing is read.
      return std::nullopt;
  }
  if (!text) return std::nullopt;
  source.program = withoutScriptLine(std::move(*text));
  return source;
}

std::string withoutScriptLine(std::string text) {
  // rfind with position 0 matches only a "#!" at the very start.
  if (text.rfind("#!", 0) != 0) return text;
  std::size_t end = text.find('\n');
  if (end == std::string::npos) end = text.size();
  // Overwrites the first `end` bytes with as many spaces, so the length and the newline stay:
  // "#!ab\ncd" becomes "    \ncd".
  text.replace(0, end, end, ' ');
  return text;
}

}  // namespace vorn::driver
