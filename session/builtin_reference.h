// :doc's entries of the builtin reference (docs/builtins.md), which the build compiles into the
// binary (builtins/reference.h), so that :doc answers the same installed and offline.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorn::session {

// The entry of the builtin `name`: its heading line and everything up to the next heading, with
// the Markdown heading marks taken off; nothing when the reference has no entry of that name.
std::optional<std::string> builtinReferenceEntry(std::string_view name);

}  // namespace vorn::session
