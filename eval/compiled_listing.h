// A compiled code as text, one instruction a line with its operands spelt out (constants and
// terms in source form, builtins and callees by name, fallbacks with the reason the code could
// not go on by itself). For `vorn --dump-code` and for tests that show what was compiled.
#pragma once

#include <string>

#include "eval/compiled_code.h"

namespace vorn::eval::compiled {

std::string listing(const Code& code);

// A term's source form on one line (control bytes shown as spaces), cut to `width` bytes with
// "..." when longer.
std::string oneLineSource(Cell* term, std::size_t width);

}  // namespace vorn::eval::compiled
