// The builtin reference (docs/builtins.md) compiled into the binary, so that help about a builtin
// needs no file at run time: the whole page, and the entry of one builtin looked up by name.
// The page is the one source of truth; the build turns it into a generated source.
#pragma once

#include <string_view>

namespace vorn::builtins {

// The whole reference page, as markdown.
std::string_view referenceText();

// The entry of the builtin `name`: its heading line ("### `fgets buffer size stream`") and the
// text up to the next heading, trailing blank lines left out. Empty when the page has no entry
// of that name.
std::string_view referenceEntry(std::string_view name);

}  // namespace vorn::builtins
