// What the Prelude's names do, for hover and completion: each letter's rule read from the Prelude
// text itself ("K a b = a"), with a line on its common use where it has one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn::lsp {

// The names the Prelude defines: the 26 capital letters and the operator characters.
const std::vector<std::string>& preludeNames();

bool isPreludeName(std::string_view name);

// The rule of a Prelude name as it reads in the Prelude ("K a b = a", "+ = plus"); empty for a
// name the Prelude does not define.
std::string preludeRule(std::string_view name);

// Markdown for a hover: the rule and, where it has one, the common use.
std::string preludeHelp(std::string_view name);

}  // namespace vorn::lsp
