// The checker's rules as they judge one definition, each giving the report the rule makes (or an
// empty one): shared by the checker, which stops at the first report, and by the gathering of
// every report (check/every_report.h), so that both say exactly the same words.
#pragma once

#include <string>

#include "cells/cell.h"
#include "support/report.h"

namespace vorn::check {

// "Funky": the first binder of the definition that is not a global name.
support::ErrorReport funkyBinderReport(const std::string& name, cells::Cell* definition);

// "Alive": the definition `referrer` ("" for the entry) uses `missing`, which nothing defines.
support::ErrorReport undefinedNameReport(const std::string& referrer, const std::string& missing);

// "Place": long local names are logged and renamed to unused letters, in sorted order; more than
// 26 local names cannot be renamed, and the definition is then left as it was.
support::ErrorReport renameLocalNamesOf(const std::string& name, cells::CellRef& definition);

// "Arity": more than ten leading parameters.
support::ErrorReport arityReport(const std::string& name, const cells::Cell* definition);

// "Local": the lowest letter the definition leaves unbound. It analyses the term.
support::ErrorReport unboundLetterReport(const std::string& name, const cells::CellRef& definition);

}  // namespace vorn::check
