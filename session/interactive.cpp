// The interactive session's lines. Definitions go in through the run-time loader, so that a line
// is held to exactly the rules of `load`, except that the user's own earlier definitions may be
// replaced; expressions are evaluated by the reducer and shown with showSource, the printed form
// that reads back as the same term (a text shows as [abc], a real as real[...]), which is what one
// wants to see, copy and type again at a prompt. The diagnostic form showValue would write every
// text as byte codes and every real as "()".
#include "session/interactive.h"

#include <unistd.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "builtins/fault_guard.h"
#include "cells/text.h"
#include "check/checker.h"
#include "eval/reducer.h"
#include "front/loader.h"
#include "front/printer.h"
#include "front/source_text.h"
#include "program/tables.h"
#include "session/commands.h"
#include "session/session.h"
#include "session/session_definitions.h"
#include "session/source_loading.h"
#include "session/startup.h"
#include "support/interrupt.h"

namespace vorn::session {

namespace {

using cells::CellRef;
using support::ErrorReport;
using Kind = LineOutcome::Kind;

bool isEmptyOperand(const CellRef& term) {
  return !cells::isPair(term) && cells::atomBytes(term) == "}";
}

// An evaluation that stopped early (a cycle, a missing name, an interrupt, a fault) leaves the
// memo marker Pair (")" + name, body) of every parameterless definition it was computing in the
// table; the next use would take it for a cycle. Each goes back to its body.
void restoreUnfinishedMemos() {
  program::globals().rewriteAll([](program::Definitions& all) {
    for (auto& [name, definition] : all) {
      if (!cells::isPair(definition)) continue;
      CellRef marker = cells::left(definition);
      if (!cells::isPair(marker) && cells::firstByte(marker) == ')') definition = cells::right(definition);
    }
    return 0;
  });
}

// The memo marker ")" + name as a result: a parameterless definition needed its own value.
bool isCycle(const CellRef& result) { return !cells::isPair(result) && cells::firstByte(result) == ')'; }

std::string showResult(const CellRef& value) {
  // A joined text shows as one text, as it reads.
  if (cells::isPair(value) && cells::isTextClass(value.get())) return front::showSource(cells::flattenText(value));
  return front::showSource(value);
}

ErrorReport memoryReport() {
  return support::makeReport(support::ReportType::Memory,
                             "The evaluation needed more memory than the system gives; it was stopped, "
                             "and the definitions are as they were.");
}

// The evaluation proper; every way it can stop short is caught here, so that no line ends the
// session.
LineOutcome evaluate(CellRef entry) {
  CellRef result;
  try {
    result = eval::evaluate(std::move(entry));
  } catch (const support::Interrupted&) {
    restoreUnfinishedMemos();
    if (support::memoryRunOut.exchange(false)) return reportOutcome(memoryReport());
    LineOutcome outcome;
    outcome.kind = Kind::kInterrupted;
    return outcome;
  } catch (const builtins::MemoryFault& fault) {
    restoreUnfinishedMemos();
    return reportOutcome(faultReport(fault));  // reported, and the session goes on
  } catch (const std::bad_alloc&) {
    restoreUnfinishedMemos();
    return reportOutcome(memoryReport());
  } catch (...) {
    restoreUnfinishedMemos();  // whoever stops the evaluation (the fuzzers' budget) finds the table whole
    throw;
  }
  restoreUnfinishedMemos();
  if (isCycle(result)) {
    std::string name(cells::atomBytes(result).substr(1));
    return reportOutcome(support::makeReport(support::ReportType::Cycle, "Cycle detected on function [" + name + "].", name));
  }
  LineOutcome outcome;
  outcome.kind = Kind::kValue;
  try {
    outcome.shown = showResult(result);
  } catch (const std::bad_alloc&) {
    return reportOutcome(memoryReport());
  }
  return outcome;
}

// Half the machine's memory: a line may take that much in Cells before it is stopped.
std::size_t sessionCellBound() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageBytes = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageBytes <= 0) return 0;
  return static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(pageBytes);
}

// A line whose first piece is a definition (and not a lambda in parentheses, which is an
// expression) only defines; so does a line that starts with a comma, as a program's definitions do.
std::optional<front::Definition> leadingDefinition(std::string_view line, const CellRef& entry) {
  std::string normalised = front::normalise(line);
  if (normalised.empty() || normalised[0] == '(') return std::nullopt;
  return front::readDefinition(entry);
}

bool mayReplace(std::string_view name) { return isUserDefinition(name); }

// Adds the line's definitions (and gives its entry, when it has one, ready to evaluate), with a
// note for each definition that replaced an earlier one.
LineOutcome addLine(std::string_view line, SourceAddition addition, CellRef& entry) {
  bool hasEntry = !addition.entry.empty();
  AddOutcome added = addSource(std::move(addition), &mayReplace);
  if (!added.report.ok()) return reportOutcome(std::move(added.report));
  std::vector<CellRef> alsoFrom;
  if (hasEntry) alsoFrom.push_back(added.entry);
  noteAddedDefinitions(writtenDefinitions(line), added.replaced, alsoFrom);
  LineOutcome outcome;
  outcome.kind = Kind::kDefined;
  for (const std::string& name : added.replaced) outcome.notes.push_back("Redefined [" + name + "].");
  entry = std::move(added.entry);
  return outcome;
}

// A line that is not a command.
LineOutcome enterSourceLine(std::string_view line) {
  front::SourceReading reading = front::readSource(line);
  if (!reading.validated()) return reportOutcome(std::move(reading.report));
  CellRef entry;
  if (std::optional<front::Definition> first = leadingDefinition(line, reading.entry)) {
    ErrorReport named = front::checkDefinitionName(first->name, 0);
    if (!named.ok()) return reportOutcome(std::move(named));
    if (!reading.report.ok()) return reportOutcome(std::move(reading.report));
    SourceAddition addition;
    addition.definitions.push_back(std::move(*first));
    for (front::Definition& definition : reading.definitions) addition.definitions.push_back(std::move(definition));
    return addLine(line, std::move(addition), entry);
  }
  if (!reading.report.ok()) return reportOutcome(std::move(reading.report));
  if (isEmptyOperand(reading.entry)) {
    if (reading.definitions.empty()) return LineOutcome{};
    return addLine(line, SourceAddition{CellRef(), std::move(reading.definitions)}, entry);
  }
  LineOutcome defined = addLine(line, SourceAddition{std::move(reading.entry), std::move(reading.definitions)}, entry);
  if (defined.kind != Kind::kDefined) return defined;
  LineOutcome outcome = evaluate(std::move(entry));
  outcome.notes.insert(outcome.notes.begin(), defined.notes.begin(), defined.notes.end());
  return outcome;
}

std::string_view trimmed(std::string_view text) {
  std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

}  // namespace

LineOutcome reportOutcome(ErrorReport report) {
  LineOutcome outcome;
  outcome.kind = Kind::kReport;
  outcome.report = std::move(report);
  return outcome;
}

LineOutcome evaluateExpression(std::string_view line) { return enterSourceLine(line); }

StartOutcome startInteractive(std::optional<std::string_view> program, std::string_view name) {
  StartOutcome started;
  support::cellMemoryBound = sessionCellBound();
  startUp();
  // The empty program first: the builtin placeholders, the layout text, a checked table.
  front::loadProgram("");
  check::checkProgram();
  resetSessionDefinitions();
  forgetLoadedFile();
  if (!program) return started;
  noteLoadedFile(name);
  started.reports = addSourceDefinitions(*program, true).reports;
  return started;
}

LineOutcome enterLine(std::string_view line) {
  support::memoryRunOut.store(false);
  std::string_view command = trimmed(line);
  if (isCommandLine(command)) return runCommand(command);
  return enterSourceLine(line);
}

bool isQuitCommand(std::string_view line) { return trimmed(line) == ":quit"; }

bool needsMoreLines(std::string_view text) {
  if (isCommandLine(trimmed(text))) return false;
  std::vector<char> open;  // the brackets still open, innermost last
  for (char c : text) {
    bool inText = !open.empty() && open.back() == '[';
    if (c == '[') {
      open.push_back(c);
    } else if (c == ']') {
      if (open.empty() || open.back() != '[') return false;  // the line is wrong: let it be reported
      open.pop_back();
    } else if (inText) {
      continue;
    } else if (c == '(' || c == '{') {
      open.push_back(c);
    } else if (c == ')' || c == '}') {
      if (open.empty() || open.back() != (c == ')' ? '(' : '{')) return false;
      open.pop_back();
    }
  }
  if (!open.empty()) return true;
  std::string_view rest = trimmed(text);
  return !rest.empty() && (rest.back() == '\\' || rest.back() == ',');
}

std::vector<std::string> completionsOf(std::string_view prefix) {
  std::vector<std::string> words;
  auto offer = [&](std::string_view word) {
    if (word.size() > prefix.size() && word.substr(0, prefix.size()) == prefix) words.emplace_back(word);
  };
  if (!prefix.empty() && prefix[0] == ':') {
    for (std::string_view command : commandNames()) offer(command);
  } else {
    for (const std::string& name : userDefinitionNames()) offer(name);
    for (const auto& [name, builtin] : program::tables().builtins()) offer(name);
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

}  // namespace vorn::session
