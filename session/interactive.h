// The interactive session: a program's definitions, then one line at a time. A line that starts
// with a definition (`name\...`, or a comma as in a program file) adds its definitions, under the
// rules of run-time loading, except that a definition the user made earlier is replaced; a line
// that starts with a colon is a command (:help lists them); any other line is an expression,
// evaluated and shown in source form. No line ends the session but :quit: every failure becomes
// a report. Reading lines, printing and Ctrl-C belong to the terminal side (driver/console.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/report.h"

namespace vorn::session {

// What one line gave.
struct LineOutcome {
  enum class Kind {
    kNothing,      // a blank line
    kDefined,      // definitions were added (`notes` says which replaced earlier ones)
    kValue,        // an expression was evaluated: `shown` holds its value
    kReport,       // refused or failed: `report` says why; the session is as it was before
    kInterrupted,  // the evaluation was interrupted
    kText,         // a command's answer: `shown` holds its lines, for standard output
    kQuit,         // :quit
  };
  Kind kind = Kind::kNothing;
  std::string shown;
  support::ErrorReport report;
  // Reports after the first (a file loaded with :load can have several refusals).
  std::vector<support::ErrorReport> moreReports;
  // Short lines for standard error that go with any kind ("Redefined [sq].", a command's problem).
  std::vector<std::string> notes;
  // Where the reports point, when not into the line itself: the file :load read.
  std::optional<std::string> sourceName;
  std::string sourceText;
};

// What starting gave: the reports of the program's definitions that were refused (the session
// goes on with those that check).
struct StartOutcome {
  std::vector<support::ErrorReport> reports;
};

// Starts afresh, with the Prelude and the builtins, and with the definitions of `program` when one
// is given (`name` says where it came from, for :reload). Its entry is not evaluated, and every
// definition in it is checked, not only those the entry reaches.
StartOutcome startInteractive(std::optional<std::string_view> program, std::string_view name = {});

// Reads, checks and adds or evaluates one line, or runs its command. An evaluation that is
// interrupted, or that stops on a cycle, a fault or a lack of memory, leaves every definition it
// was computing as it was before.
LineOutcome enterLine(std::string_view line);

// True for the line that ends the session: ":quit", blanks around it allowed.
bool isQuitCommand(std::string_view line);

// True when `text` cannot be a whole line yet: a bracket is still open, or it ends in a backslash
// or a comma. The terminal side then reads another line and joins the two with a newline.
bool needsMoreLines(std::string_view text);

// The words that complete `prefix` at a prompt: commands for a prefix starting with a colon;
// otherwise the user's names, the builtins and the Prelude's names. Sorted, without repeats.
std::vector<std::string> completionsOf(std::string_view prefix);

}  // namespace vorn::session
