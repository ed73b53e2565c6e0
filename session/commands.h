// The interactive session's commands: lines that start with a colon and a letter (:help, :load,
// :reload, :defs, :show, :doc, :time, :quit). Each answers with text for standard output, or
// with one line on standard error for a command it does not know or an argument that is wrong.
#pragma once

#include <string_view>
#include <vector>

#include "session/interactive.h"

namespace vorn::session {

// True for a line (blanks trimmed) that is a command: a colon, then a letter.
bool isCommandLine(std::string_view line);

// Runs the command line (blanks trimmed).
LineOutcome runCommand(std::string_view line);

// The commands' names, colon included, for completion.
const std::vector<std::string_view>& commandNames();

// The file :reload loads again: the program the session started on, or the last :load. Kept as
// the path it was given by.
void noteLoadedFile(std::string_view path);
void forgetLoadedFile();

// Shared with the line evaluation in interactive.cpp: a report as a line's outcome, and a line
// that is not a command, evaluated as the session evaluates every such line.
LineOutcome reportOutcome(support::ErrorReport report);
LineOutcome evaluateExpression(std::string_view line);

}  // namespace vorn::session
