// The hint rules. Each looks at the report and the raw program text, and says what most likely
// caused the report when it recognises the cause; the rules only read, so a rule that guesses
// wrong costs a misleading hint, never a changed report.
#include "session/report_hints.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <optional>

#include "front/names.h"
#include "front/program_file.h"
#include "session/report_source.h"

namespace vorn::session {

namespace {

using support::ErrorReport;
using support::ReportType;

// "LINE:COLUMN" of a byte offset, columns counted from 1 in bytes, lines from `firstLine`.
std::string lineColumn(std::string_view text, std::size_t offset, int firstLine) {
  auto line = static_cast<std::size_t>(firstLine);
  std::size_t start = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  return std::to_string(line) + ":" + std::to_string(offset - start + 1);
}

// The text with every byte inside a text literal "[...]" blanked, offsets kept: what the rules
// that look for code must not find in a text.
std::string codeOnly(std::string_view text) {
  std::string code(text);
  int depth = 0;
  for (char& c : code) {
    if (c == '[') {
      ++depth;
    } else if (c == ']' && depth > 0) {
      --depth;
      c = ' ';
      continue;
    }
    if (depth > 0) c = ' ';
  }
  return code;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlankByte(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
// A byte that can end an operand, so that a '-' after it is the binary minus.
bool endsOperand(char c) {
  return front::isLowerOrUnderscore(c) || isDigit(c) || c == ')' || c == ']' || c == '}' || (c >= 'A' && c <= 'Z');
}

std::string closerOf(char c) { return c == '(' ? ")" : c == '[' ? "]" : "}"; }
std::string openerOf(char c) { return c == ')' ? "(" : c == ']' ? "[" : "{"; }

// ---- Match and Comma: which bracket ------------------------------------------------------------

std::optional<std::string> bracketHint(const ErrorReport& report, std::string_view text, int firstLine) {
  auto at = static_cast<std::size_t>(report.position);
  if (report.position < 0 || at >= text.size()) return std::nullopt;
  char c = text[at];
  std::string here = lineColumn(text, at, firstLine);
  if (report.message.find("Left dangling") != std::string::npos) {
    return "The '" + std::string(1, c) + "' at " + here + " closes nothing: no '" + openerOf(c) +
           "' is open before it. Remove it, or add the '" + openerOf(c) + "' where its group starts.";
  }
  if (report.message.find("Right dangling") != std::string::npos) {
    return "The '" + std::string(1, c) + "' at " + here + " is never closed: add a '" + closerOf(c) +
           "' where its group ends.";
  }
  std::size_t quote = report.message.find("Doesn't fit '");
  if (quote == std::string::npos || quote + 13 >= report.message.size()) return std::nullopt;
  char closing = report.message[quote + 13];
  return "The '" + std::string(1, c) + "' at " + here + " is closed by a '" + std::string(1, closing) +
         "', which closes another kind: a '" + closerOf(c) + "' is missing before it, or the '" +
         std::string(1, closing) + "' has no '" + openerOf(closing) + "' of its own.";
}

std::optional<std::string> commaHint(const ErrorReport& report, std::string_view text, int firstLine) {
  auto at = static_cast<std::size_t>(report.position);
  if (report.position < 0 || at >= text.size()) return std::nullopt;
  return "The parentheses around the comma at " + lineColumn(text, at, firstLine) +
         " are no call list, which follows a name or a closing bracket with no blank between. If "
         "the comma was meant to end a definition, a '(' before it is never closed.";
}

// ---- A missing comma between two definitions ---------------------------------------------------

// Where a line starting at `at` begins a definition with parameters ("name\"), the name.
std::optional<std::string> definitionStart(std::string_view text, std::size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  std::size_t end = at;
  while (end < text.size() && front::isLowerOrUnderscore(text[end])) ++end;
  if (end - at < 2 || end >= text.size() || text[end] != '\\') return std::nullopt;
  return std::string(text.substr(at, end - at));
}

// A report about a definition whose text runs on into a line that starts like a definition of
// its own: the comma that would end the first one is missing.
std::optional<std::string> missingCommaHint(const ErrorReport& report, std::string_view text, int firstLine) {
  std::vector<SourcePoint> points = reportPoints(report, text);
  if (points.empty()) return std::nullopt;
  std::string code = codeOnly(text);
  auto from = static_cast<std::size_t>(points.front().offset);
  int depth = 0;
  for (std::size_t i = from; i < code.size(); ++i) {
    char c = code[i];
    if (c == '(' || c == '{') ++depth;
    if ((c == ')' || c == '}') && depth > 0) --depth;
    if (c == ',' && depth == 0) return std::nullopt;  // the definition ends here
    if (c != '\n') continue;
    std::optional<std::string> name = definitionStart(code, i + 1);
    if (!name) continue;
    std::string line = lineColumn(text, i + 1, firstLine);
    line = line.substr(0, line.find(':'));
    return "Line " + line + " starts the definition [" + *name +
           "], but no comma ends the definition before it, so both read as one: put a comma at "
           "the end of the line before.";
  }
  return std::nullopt;
}

// ---- A file without an entry -------------------------------------------------------------------

// The text before the first comma is the entry; one that starts "name\param\" is a definition
// with parameters, which as the entry would take the argument vector's address as its first one.
std::optional<std::string> noEntryHint(const ErrorReport& report, std::string_view text, int /*firstLine*/) {
  (void)report;
  std::size_t at = 0;
  while (at < text.size() && isBlankByte(text[at])) ++at;
  std::optional<std::string> name = definitionStart(text, at);
  if (!name) return std::nullopt;
  std::size_t param = at + name->size() + 1;
  std::size_t end = param;
  while (end < text.size() && front::isLowerOrUnderscore(text[end])) ++end;
  if (end == param || end >= text.size() || text[end] != '\\') return std::nullopt;
  return "The text before the first comma is the program's entry, but here it is the definition [" +
         *name + "]: start the file with an entry line, the name of the definition to run and a comma "
         "(main, for a definition main\\args\\...).";
}

// ---- A name with digits in it ------------------------------------------------------------------

std::optional<std::string> digitsInNameHint(const ErrorReport& report, std::string_view text, int firstLine) {
  std::string missing = missingName(report);
  if (missing.empty() || !front::isLowerOrUnderscore(missing[0])) return std::nullopt;
  std::string code = codeOnly(text);
  for (std::size_t at = code.find(missing); at != std::string::npos; at = code.find(missing, at + 1)) {
    std::size_t end = at + missing.size();
    if (at > 0 && front::isLowerOrUnderscore(code[at - 1])) continue;
    if (end >= code.size() || !isDigit(code[end])) continue;
    std::size_t digits = end;
    while (digits < code.size() && (isDigit(code[digits]) || front::isLowerOrUnderscore(code[digits]))) {
      ++digits;
    }
    std::string written(text.substr(at, digits - at));
    return "[" + written + "] at " + lineColumn(text, at, firstLine) + " reads as [" + missing +
           "] followed by a number: a name holds only lowercase letters and underscores, so "
           "spell the digits out or drop them.";
  }
  return std::nullopt;
}

// ---- Carriage returns --------------------------------------------------------------------------

std::optional<std::string> carriageReturnHint(const ErrorReport& report, std::string_view text, int firstLine) {
  (void)report;
  std::size_t at = text.find('\r');
  if (at == std::string_view::npos) return std::nullopt;
  return "The file has carriage returns (CR LF line ends, the first at " + lineColumn(text, at, firstLine) +
         "): a carriage return is an ordinary character here, part of the name or number before "
         "it. Save the file with LF line ends (dos2unix does it).";
}

// ---- Negative and real literals ----------------------------------------------------------------

std::optional<std::string> negativeLiteralHint(const ErrorReport& report, std::string_view text, int firstLine) {
  if (missingName(report) != "}") return std::nullopt;
  if (text.find_first_not_of(" \n\t\r") == std::string_view::npos) {
    return "The program is empty: write its entry, then its definitions, all separated by commas "
           "(main, then main\\args\\0 on the next line is the smallest whole program).";
  }
  std::string code = codeOnly(text);
  for (std::size_t at = code.find('-'); at != std::string::npos; at = code.find('-', at + 1)) {
    if (at + 1 >= code.size() || !isDigit(code[at + 1])) continue;
    std::size_t before = at;
    while (before > 0 && isBlankByte(code[before - 1])) --before;
    if (before > 0 && endsOperand(code[before - 1])) continue;
    std::size_t end = at + 1;
    while (end < code.size() && isDigit(code[end])) ++end;
    std::string number(text.substr(at + 1, end - at - 1));
    return "There is no negative literal: -" + number + " at " + lineColumn(text, at, firstLine) +
           " is a minus without its left operand. Write ~" + number + " (the negation) or 0-" + number + ".";
  }
  return "[}] is the empty operand: an operator without one of its operands, or a call with "
         "nothing between its parentheses such as h(). Give it a value.";
}

std::optional<std::string> realLiteralHint(const ErrorReport& report, std::string_view text, int firstLine) {
  (void)report;
  std::string code = codeOnly(text);
  for (std::size_t at = code.find('.'); at != std::string::npos; at = code.find('.', at + 1)) {
    if (at == 0 || at + 1 >= code.size() || !isDigit(code[at - 1]) || !isDigit(code[at + 1])) continue;
    std::size_t start = at;
    while (start > 0 && isDigit(code[start - 1])) --start;
    if (start > 0 && front::isLowerOrUnderscore(code[start - 1])) continue;
    std::size_t end = at + 1;
    while (end < code.size() && isDigit(code[end])) ++end;
    std::string number(text.substr(start, end - start));
    std::string whole(text.substr(start, at - start));
    std::string fraction(text.substr(at + 1, end - at - 1));
    return "There is no real literal: " + number + " at " + lineColumn(text, start, firstLine) + " reads as " +
           whole + " . " + fraction + ", which applies " + fraction + " to " + whole + ". Write real [" +
           number + "].";
  }
  return std::nullopt;
}

// ---- The table ---------------------------------------------------------------------------------

using HintRule = std::optional<std::string> (*)(const ErrorReport&, std::string_view, int);

struct Rule {
  std::optional<ReportType> type;  // the reports it looks at; nothing for every type
  HintRule hint;
};

const Rule kRules[] = {
    {ReportType::Match, bracketHint},
    {ReportType::Comma, commaHint},
    {ReportType::Funky, missingCommaHint},
    {ReportType::Alive, digitsInNameHint},
    {ReportType::Alive, negativeLiteralHint},
    {std::nullopt, noEntryHint},
    {std::nullopt, realLiteralHint},
    {std::nullopt, carriageReturnHint},
};

}  // namespace

std::vector<std::string> hintWords(const ErrorReport& report, std::string_view text, int firstLine) {
  std::vector<std::string> hints;
  // Reports made before the program was read, or of a text the rules cannot see, get no hints.
  if (report.ok() || report.is(ReportType::Usage) || report.is(ReportType::Start)) return hints;
  for (const Rule& rule : kRules) {
    if (rule.type && !report.is(*rule.type)) continue;
    if (std::optional<std::string> words = rule.hint(report, text, firstLine)) hints.push_back(std::move(*words));
  }
  return hints;
}

std::vector<std::string> reportHints(const ErrorReport& report, std::string_view text, int firstLine) {
  std::vector<std::string> lines;
  if (std::optional<ReportType> type = support::reportTypeOf(report.type)) {
    std::string_view plain = support::reportTypePlainWords(*type);
    if (!plain.empty()) lines.push_back("note: " + std::string(plain));
  }
  for (std::string& words : hintWords(report, text, firstLine)) lines.push_back("hint: " + words);
  return lines;
}

std::string startReason(int error) {
  switch (error) {
    case ENOENT:
      return "There is no file of that name (check the path, and the folder vorn runs in).";
    case EISDIR:
      return "That is a directory, not a program file.";
    case EFBIG:
      return "The file is larger than the largest program vorn reads (" +
             std::to_string(front::kMostProgramBytes >> 20) + " MiB), or it never ends.";
    case EACCES:
    case EPERM:
      return "Permission denied: the file is not readable by this user.";
    case 0:
      return "The system gave no reason.";
    default:
      return std::string("The system says: ") + std::strerror(error) + ".";
  }
}

}  // namespace vorn::session
