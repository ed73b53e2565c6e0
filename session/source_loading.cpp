// Reading, checking and storing a source at run time. A definition of a name the running
// program already has is refused (builtins, whose placeholders are globals, and the Prelude
// included); a later definition in the same source replaces an earlier one, as in a program file.
#include "session/source_loading.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "check/checker.h"
#include "front/loader.h"
#include "program/tables.h"
#include "support/report.h"

namespace vorn::session {

namespace {

using cells::Cell;
using cells::CellRef;
using front::Definition;
using front::DefinitionForm;
using support::ErrorReport;

AddedObserver gObserver = nullptr;

// A source ready to join the running program: the entry under "" and every named definition as
// the global table will hold it (an empty-call definition as (I body)).
struct LoadedSource {
  check::Definitions terms;
  std::map<std::string, DefinitionForm, std::less<>> forms;
};

bool isEmptyOperand(const CellRef& term) {
  return !cells::isPair(term) && cells::atomBytes(term) == "}";
}


// The definitions by name, or the first that would redefine a name of the running program that
// may not be replaced.
ErrorReport collect(SourceAddition& addition, LoadedSource& source, MayReplace mayReplace) {
  std::vector<std::string> names;
  for (Definition& definition : addition.definitions) {
    if (program::findGlobal(definition.name) != nullptr && (mayReplace == nullptr || !mayReplace(definition.name))) {
      return redefinitionReport(definition.name);
    }
    std::string name = definition.name;
    DefinitionForm form = definition.form;
    if (source.forms.count(name) == 0) names.push_back(name);
    source.terms.insert_or_assign(name, front::storedTerm(std::move(definition)));
    source.forms.insert_or_assign(std::move(name), form);
  }
  CellRef entry = addition.entry.empty() ? entryUsing(names) : std::move(addition.entry);
  source.terms.insert_or_assign("", std::move(entry));
  return {};
}

// The names a load stored, with what the table and the recompute set held for each before, so
// that a refusal after storing leaves the tables exactly as they were.
class StoredNames {
 public:
  void store(const std::string& name, DefinitionForm form, const CellRef& term) {
    Cell* before = program::findGlobal(name);
    bool recomputed = program::tables().recompute().count(name) != 0;
    names_.push_back(Earlier{name, before == nullptr ? CellRef() : CellRef::borrow(before), recomputed});
    front::storeTerm(name, form, term);
  }
  void undo() {
    for (Earlier& earlier : names_) {
      if (earlier.term.empty()) {
        program::globals().erase(earlier.name);
      } else {
        program::globals().define(earlier.name, std::move(earlier.term));
      }
      if (earlier.recomputed) {
        program::tables().recompute().insert(earlier.name);
      } else {
        program::tables().recompute().erase(earlier.name);
      }
    }
    names_.clear();
  }
  // The names that had a definition before; each stored definition is told to the observer.
  std::vector<std::string> keep() const {
    std::vector<std::string> names;
    for (const Earlier& earlier : names_) {
      if (!earlier.term.empty()) names.push_back(earlier.name);
      if (gObserver != nullptr) gObserver(earlier.name, CellRef::borrow(program::findGlobal(earlier.name)), earlier.term);
    }
    return names;
  }

 private:
  struct Earlier {
    std::string name;
    CellRef term;  // empty: the name was new
    bool recomputed;
  };
  std::vector<Earlier> names_;
};

// Stores every named definition the check kept, then tests for unbound letters. That test
// analyses the terms, so the names they use must be defined first; a refusal puts the earlier
// definitions back.
ErrorReport addDefinitions(const LoadedSource& source, std::vector<std::string>& replaced) {
  StoredNames stored;
  for (const auto& [name, term] : source.terms) {
    if (name.empty()) continue;
    stored.store(name, source.forms.find(name)->second, term);
  }
  ErrorReport report = check::refuseUnboundLetters(source.terms);
  if (!report.ok()) {
    stored.undo();
    return report;
  }
  replaced = stored.keep();
  return report;
}

}  // namespace

ErrorReport redefinitionReport(const std::string& name) {
  return support::makeReport(support::ReportType::Twice, "Function [" + name + "] is already defined.", name);
}

CellRef entryUsing(const std::vector<std::string>& names) {
  // A number at the head: it names nothing, so the check follows only the names after it.
  CellRef term("0");
  for (const std::string& name : names) term = cells::makePair(std::move(term), CellRef(name));
  return term;
}

void observeAddedDefinitions(AddedObserver observer) { gObserver = observer; }

AddOutcome addSource(SourceAddition addition, MayReplace mayReplace) {
  bool hasEntry = !addition.entry.empty();
  LoadedSource source;
  AddOutcome outcome;
  outcome.report = collect(addition, source, mayReplace);
  if (!outcome.report.ok()) return outcome;
  outcome.report = check::checkDefinitions(source.terms, &program::globals().all());
  if (!outcome.report.ok()) return outcome;
  outcome.report = addDefinitions(source, outcome.replaced);
  if (outcome.report.ok() && hasEntry) outcome.entry = source.terms.find("")->second;
  return outcome;
}

std::optional<CellRef> loadSource(std::string_view text) {
  front::SourceReading reading = front::readSource(text);
  if (!reading.report.ok() || isEmptyOperand(reading.entry)) return std::nullopt;
  AddOutcome added = addSource(SourceAddition{std::move(reading.entry), std::move(reading.definitions)});
  if (!added.report.ok()) return std::nullopt;
  return std::move(added.entry);
}

}  // namespace vorn::session
