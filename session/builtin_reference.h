// The builtin reference (docs/builtins.md), built into the binary so that :doc answers the same
// installed and offline as in the source tree.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorn::session {

// The whole reference, as the build found it.
std::string_view builtinReferenceText();

// The entry of the builtin `name`: its heading line and everything up to the next heading, with
// the Markdown heading marks taken off; nothing when the reference has no entry of that name.
std::optional<std::string> builtinReferenceEntry(std::string_view name);

}  // namespace vorn::session
