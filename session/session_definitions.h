// What the interactive session keeps about the definitions its user made (from the program file,
// from lines, from :load and from the `load` builtin): each one's text as it was typed and its
// term as the check left it, before any memoising. With these a definition can be replaced: the
// new one goes in, and every memoised value computed from the old one is put back to its term.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cells/cell.h"
#include "support/report.h"

namespace vorn::session {

using NameSet = std::set<std::string, std::less<>>;

// Forgets every user definition and takes the names the tables hold now (the Prelude, the builtin
// placeholders, the layout text, the entry) as the system's: those can never be replaced.
void resetSessionDefinitions();

// True for a name the user defined, which a later definition may replace.
bool isUserDefinition(std::string_view name);
// The user's names, in order.
std::vector<std::string> userDefinitionNames();
// The text a user definition was typed as (`sq\n\n*n`); nothing when it came from `load`.
std::optional<std::string> definitionText(std::string_view name);

// A source's definitions, each with the text it was written as.
struct WrittenDefinition {
  std::string name;
  std::string text;
};

// After a source added definitions (`written`, whose terms are in the table as checked) and
// replaced some earlier ones (`replaced`): keeps their texts and terms, drops everything derived
// from the replaced definitions (compiled code; memoised values of definitions that use them,
// directly or not; the analysis of terms that hold a name whose parameter count changed), and
// gives the replaced names. `alsoFrom` holds terms about to be evaluated that must see the new
// definitions too.
void noteAddedDefinitions(const std::vector<WrittenDefinition>& written,
                          const std::vector<std::string>& replaced,
                          const std::vector<cells::CellRef>& alsoFrom);

// What adding a whole source (a program file, :load) gave: one report per definition refused,
// in order, and the names it defined anew and replaced.
struct SourceLoad {
  std::vector<support::ErrorReport> reports;
  std::vector<std::string> added;
  std::vector<std::string> replaced;
};

// Adds every definition of `text` that checks, replacing the user's earlier definitions of the
// same names; each one refused gets its report, and a definition that needs a refused one is
// refused in turn. The source's entry is ignored. With `atStart` (the program file, before any
// evaluation) a definition may also replace a Prelude name, as in a program file.
SourceLoad addSourceDefinitions(std::string_view text, bool atStart);

// The definitions of a source text with their texts, read without storing anything; the entry
// piece counts when it is itself a definition. Pieces that define nothing are left out.
std::vector<WrittenDefinition> writtenDefinitions(std::string_view text);

}  // namespace vorn::session
