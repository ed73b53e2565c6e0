// One definition judged by one rule of the checker, with the rule's report.
#include "check/rule_reports.h"

#include <bit>
#include <vector>

#include "check/binders.h"
#include "eval/analysis.h"
#include "front/printer.h"
#include "support/log.h"

namespace vorn::check {

using cells::Cell;
using cells::CellRef;
using support::ErrorReport;
using support::makeReport;

namespace {

// Only a single lowercase ASCII letter counts as a letter, so "ab" and "A" are long names that get
// renamed.
bool isLetter(std::string_view name) { return name.size() == 1 && name[0] >= 'a' && name[0] <= 'z'; }

}  // namespace

// With no funky binder the report is empty (ok). Otherwise the message shows the binder's source
// with NUL and newline exchanged, and names the function unless it is the entry "".
ErrorReport funkyBinderReport(const std::string& name, Cell* definition) {
  Cell* funky = findFunkyBinder(definition);
  if (funky == nullptr) return {};
  std::string shown = support::exchangeNulNewline(front::showSource(CellRef::borrow(funky)));
  std::string message = "Funky key in expression " + shown;
  message += name.empty() ? "." : " in function " + name + ".";
  return makeReport(support::ReportType::Funky, message);
}

// The entry "" is shown as TOP. The missing name goes both into the message and into the report's
// name.
ErrorReport undefinedNameReport(const std::string& referrer, const std::string& missing) {
  std::string shownReferrer = referrer.empty() ? "TOP" : referrer;
  std::string shown = support::exchangeNulNewline(missing);
  return makeReport(support::ReportType::Alive,
                    "Alive function [" + shownReferrer + "] references undefined [" + shown + "].",
                    shown);
}

ErrorReport renameLocalNamesOf(const std::string& name, CellRef& definition) {
  // At most the 26 letters, and nothing to log or rename: the common case, found without a set.
  if (bindsOnlyLetters(definition.get())) return {};
  // The binders come out of a set, so longNames ends up in sorted order and each run renames them
  // the same way.
  NameSet binders;
  collectBinderNames(definition.get(), binders);
  std::vector<std::string> longNames;
  NameSet letters;
  for (const std::string& binder : binders) {
    if (isLetter(binder)) {
      letters.insert(binder);
    } else {
      longNames.push_back(binder);
    }
  }
  // The log is written before the count check, so a definition that then gets a Place report is
  // still logged.
  if (!longNames.empty()) {
    support::appendLog("First " + name + ": " + front::showSource(definition) + "\n");
  }
  // For example, 20 bound letters plus 7 long names make 27, which is more than 26. The report
  // comes back and the definition is left unrenamed.
  if (longNames.size() + letters.size() > 26) {
    return makeReport(support::ReportType::Place, name.empty() ? "Place error." : "Place error in function " + name + ".",
                      name);
  }
  // Each letter not yet bound takes the next long name. For example, with letters {a, b} and long
  // names {count, total}, count becomes c and total becomes d. The check above guarantees enough
  // free letters.
  std::size_t next = 0;
  for (char letter = 'a'; letter <= 'z' && next < longNames.size(); ++letter) {
    std::string text(1, letter);
    // insert fails for a letter already bound, so that letter is skipped.
    if (!letters.insert(text).second) continue;
    definition = renameBound(definition, longNames[next++], CellRef(text));
  }
  return {};
}

ErrorReport arityReport(const std::string& name, const Cell* definition) {
  // Exactly ten leading lambdas still pass; eleven give the report.
  if (leadingLambdas(definition) <= 10) return {};
  return makeReport(support::ReportType::Arity, "Arity of function " + name + " may not exceed ten.", name);
}

ErrorReport unboundLetterReport(const std::string& name, const CellRef& definition) {
  std::uint32_t letters = eval::variableSet(definition);
  if (letters == 0) return {};
  // Bit i of the mask stands for letter 'a'+i, so 0b1100 gives countr_zero 2 and reports 'c'.
  std::string letter(1, static_cast<char>('a' + std::countr_zero(letters)));
  if (name.empty()) return makeReport(support::ReportType::Local, "Local variable " + letter + " unbound.");
  return makeReport(support::ReportType::Local, "Local variable " + letter + " unbound in function [" + name + "].", name);
}

}  // namespace vorn::check
