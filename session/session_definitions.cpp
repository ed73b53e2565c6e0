// The session's own record of the user's definitions, and adding a whole source definition by
// definition. A memoised value is kept in the global table in place of its definition's term, so
// the record holds each term as the check left it: when a definition is replaced, the values of
// the parameterless definitions that use it (directly or through others) go back to their terms
// and are computed afresh, with the new definition, at their next use.
#include "session/session_definitions.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>

#include "check/checker.h"
#include "eval/forget.h"
#include "front/binder_shapes.h"
#include "front/loader.h"
#include "front/source_text.h"
#include "program/tables.h"
#include "session/source_loading.h"

namespace vorn::session {

namespace {

using cells::Cell;
using cells::CellRef;
using support::ErrorReport;

constexpr int kBinderCountCap = 11;  // the analysis counts no further

struct Known {
  std::optional<std::string> text;
  CellRef term;  // as the check left it
  NameSet uses;  // the names its term holds
};

struct Record {
  NameSet system;
  std::map<std::string, Known, std::less<>> user;
  std::vector<std::string> order;
  NameSet reshaped;  // replaced names whose parameter count changed, not yet forgotten
  // By name, the user definitions whose terms hold it: kept as definitions come and go, so that
  // replacing one finds its users without looking at every definition.
  std::map<std::string, NameSet, std::less<>> users;
};

Record& record() {
  static auto* kept = new Record();
  return *kept;
}

int binderCount(const Cell* term) {
  int count = 0;
  while (count < kBinderCountCap && front::binderKind(term) == front::BinderKind::Lambda) {
    ++count;
    term = cells::rightOf(term);
  }
  return count;
}

// The names that occur in `term`: every Atom but a text, each once however often it is shared.
NameSet namesIn(const Cell* term) {
  NameSet found;
  std::unordered_set<const Cell*> seen;
  std::vector<const Cell*> work{term};
  while (!work.empty()) {
    const Cell* c = work.back();
    work.pop_back();
    if (!seen.insert(c).second) continue;
    if (cells::isAtomCell(c)) {
      std::string_view bytes = cells::atomBytesOf(c);
      if (bytes.empty() || bytes.front() != '[') found.emplace(bytes);
      continue;
    }
    work.push_back(cells::leftOf(c));
    work.push_back(cells::rightOf(c));
  }
  return found;
}

// `name`'s term now holds `uses` in place of `before`.
void noteUses(Record& r, const std::string& name, const NameSet& before, const NameSet& uses) {
  for (const std::string& used : before) {
    auto users = r.users.find(used);
    if (users == r.users.end()) continue;
    users->second.erase(name);
    if (users->second.empty()) r.users.erase(users);
  }
  for (const std::string& used : uses) r.users[used].insert(name);
}

// Told by source loading of every definition stored.
void onAdded(const std::string& name, const CellRef& stored, const CellRef& earlier) {
  Record& r = record();
  auto found = r.user.find(name);
  const Cell* before = found != r.user.end() ? found->second.term.get() : earlier.get();
  if (before != nullptr && binderCount(before) != binderCount(stored.get())) r.reshaped.insert(name);
  NameSet uses = namesIn(stored.get());
  if (found == r.user.end()) {
    r.order.push_back(name);
    noteUses(r, name, {}, uses);
    r.user.emplace(name, Known{std::nullopt, stored, std::move(uses)});
  } else {
    noteUses(r, name, found->second.uses, uses);
    found->second = Known{std::nullopt, stored, std::move(uses)};
  }
}

// Puts back the term of every memoised user definition that uses one of `replaced`, directly or
// through others: followed from the replaced names outwards through the users kept for each
// name, so the work is in proportion to the definitions reached, not to all of them.
void unmemoiseUsersOf(const std::vector<std::string>& replaced) {
  Record& r = record();
  NameSet changed(replaced.begin(), replaced.end());
  std::vector<std::string> pending(changed.begin(), changed.end());
  while (!pending.empty()) {
    std::string name = std::move(pending.back());
    pending.pop_back();
    auto found = r.users.find(name);
    if (found == r.users.end()) continue;
    for (const std::string& user : found->second) {
      if (changed.insert(user).second) pending.push_back(user);
    }
  }
  for (const std::string& name : changed) {
    auto known = r.user.find(name);
    if (known == r.user.end()) continue;
    if (program::findGlobal(name) != known->second.term.get()) program::globals().define(name, known->second.term);
  }
}

bool mayReplaceLater(std::string_view name) { return isUserDefinition(name); }
bool mayReplaceAtStart(std::string_view name) { return name != "_" && !name.empty(); }

// The normalised text of a piece from where it starts up to the comma that ends it.
std::string pieceText(const front::SourcePieces& pieces, std::int64_t begin, std::size_t next) {
  std::string_view text = pieces.text();
  std::size_t end = text.size();
  if (next < pieces.count()) end = text.rfind(',', static_cast<std::size_t>(pieces.position(next)));
  std::string_view piece = text.substr(static_cast<std::size_t>(begin), end - static_cast<std::size_t>(begin));
  while (!piece.empty() && front::isBlank(piece.back())) piece.remove_suffix(1);
  return std::string(piece);
}

// One definition of a source: where it is and what it says.
struct Candidate {
  std::size_t piece;
  std::string name;
  std::string text;
};

// Drops, in one pass, the candidates whose mark is `drop`; the others keep their order.
void removeMarked(std::vector<Candidate>& candidates, const std::vector<bool>& marks, bool drop) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (marks[i] == drop) continue;
    if (kept != i) candidates[kept] = std::move(candidates[i]);
    ++kept;
  }
  candidates.resize(kept);
}

// A later definition of a name replaces an earlier one, as in a program file: only the last of
// each name stays, where it stands.
void keepLastOfEachName(std::vector<Candidate>& candidates) {
  std::map<std::string_view, std::size_t> last;
  for (std::size_t i = 0; i < candidates.size(); ++i) last[candidates[i].name] = i;
  std::vector<bool> keep(candidates.size(), false);
  for (const auto& [name, index] : last) keep[index] = true;
  removeMarked(candidates, keep, false);
}

front::Definition parseCandidate(const front::SourcePieces& pieces, const Candidate& candidate) {
  std::optional<front::Definition> definition = front::readDefinition(pieces.parse(candidate.piece));
  return std::move(*definition);
}

// Each candidate checked alone against the program and the other candidates: the first refusal
// of each, by candidate. Fresh terms every time, so no check sees Cells another one rewrote.
std::vector<std::pair<std::size_t, ErrorReport>> refusedAlone(const front::SourcePieces& pieces,
                                                              const std::vector<Candidate>& candidates) {
  program::Definitions outside = program::globals().all();
  for (const Candidate& c : candidates) outside.insert_or_assign(c.name, front::storedTerm(parseCandidate(pieces, c)));
  std::vector<std::pair<std::size_t, ErrorReport>> refused;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    program::Definitions one;
    one.emplace("", entryUsing({candidates[i].name}));
    one.emplace(candidates[i].name, front::storedTerm(parseCandidate(pieces, candidates[i])));
    ErrorReport report = check::checkDefinitions(one, &outside);
    if (!report.ok()) refused.emplace_back(i, std::move(report));
  }
  return refused;
}

}  // namespace

void resetSessionDefinitions() {
  Record& r = record();
  r.user.clear();
  r.users.clear();
  r.order.clear();
  r.reshaped.clear();
  r.system.clear();
  for (const auto& [name, term] : program::globals().all()) r.system.insert(name);
  r.system.insert("_");
  r.system.insert("");
  observeAddedDefinitions(&onAdded);
}

bool isUserDefinition(std::string_view name) { return record().user.count(name) != 0; }

std::vector<std::string> userDefinitionNames() { return record().order; }

std::optional<std::string> definitionText(std::string_view name) {
  auto found = record().user.find(name);
  if (found == record().user.end()) return std::nullopt;
  return found->second.text;
}

void noteAddedDefinitions(const std::vector<WrittenDefinition>& written,
                          const std::vector<std::string>& replaced,
                          const std::vector<CellRef>& alsoFrom) {
  Record& r = record();
  for (const WrittenDefinition& definition : written) {
    auto found = r.user.find(definition.name);
    if (found != r.user.end()) found->second.text = definition.text;
  }
  if (replaced.empty() && r.reshaped.empty()) return;
  unmemoiseUsersOf(replaced);
  NameSet reshaped = std::move(r.reshaped);
  r.reshaped.clear();
  eval::forgetDerivedDefinitions(reshaped, alsoFrom);
}

std::vector<WrittenDefinition> writtenDefinitions(std::string_view text) {
  std::vector<WrittenDefinition> written;
  if (front::validateBrackets(text)) return written;
  front::SourcePieces pieces{front::normalise(text)};
  if (std::optional<front::Definition> entry = front::readDefinition(pieces.entry())) {
    written.push_back({entry->name, pieceText(pieces, 0, 0)});
  }
  for (std::size_t k = 0; k < pieces.count(); ++k) {
    std::optional<front::Definition> definition = front::readDefinition(pieces.parse(k));
    if (definition) written.push_back({definition->name, pieceText(pieces, pieces.position(k), k + 1)});
  }
  return written;
}

SourceLoad addSourceDefinitions(std::string_view text, bool atStart) {
  SourceLoad load;
  if (std::optional<front::BracketFailure> failure = front::validateBrackets(text)) {
    load.reports.push_back(support::makeReport(failure->type, failure->text, {}, failure->position));
    return load;
  }
  MayReplace mayReplace = atStart ? &mayReplaceAtStart : &mayReplaceLater;
  front::SourcePieces pieces{front::normalise(text)};
  std::vector<Candidate> candidates;
  for (std::size_t k = 0; k < pieces.count(); ++k) {
    std::optional<front::Definition> definition = front::readDefinition(pieces.parse(k));
    if (!definition) continue;
    ErrorReport named = front::checkDefinitionName(definition->name, pieces.position(k));
    if (named.ok() && program::findGlobal(definition->name) != nullptr && !mayReplace(definition->name)) {
      named = redefinitionReport(definition->name);
    }
    if (!named.ok()) {
      load.reports.push_back(std::move(named));
      continue;
    }
    candidates.push_back({k, definition->name, pieceText(pieces, pieces.position(k), k + 1)});
  }
  keepLastOfEachName(candidates);
  // Every candidate at once first: the common case, a source that checks, costs one check. When
  // that is refused, each is checked alone to find those at fault, until what is left checks.
  while (!candidates.empty()) {
    SourceAddition addition;
    for (const Candidate& c : candidates) addition.definitions.push_back(parseCandidate(pieces, c));
    AddOutcome added = addSource(std::move(addition), mayReplace);
    if (added.report.ok()) {
      std::vector<WrittenDefinition> written;
      NameSet replaced(added.replaced.begin(), added.replaced.end());
      for (const Candidate& c : candidates) {
        written.push_back({c.name, c.text});
        if (replaced.count(c.name) == 0) load.added.push_back(c.name);
      }
      noteAddedDefinitions(written, added.replaced, {});
      load.replaced = std::move(added.replaced);
      return load;
    }
    std::vector<std::pair<std::size_t, ErrorReport>> refused = refusedAlone(pieces, candidates);
    if (refused.empty()) {
      // Refused only together (a letter left unbound is found once all are stored): the report
      // names the definition.
      auto named = std::find_if(candidates.begin(), candidates.end(),
                                [&](const Candidate& c) { return c.name == added.report.name; });
      load.reports.push_back(std::move(added.report));
      if (named == candidates.end()) return load;
      candidates.erase(named);
      continue;
    }
    std::vector<bool> isRefused(candidates.size(), false);
    for (const auto& [index, report] : refused) isRefused[index] = true;
    removeMarked(candidates, isRefused, true);
    for (auto& [index, report] : refused) load.reports.push_back(std::move(report));
  }
  return load;
}

}  // namespace vorn::session
