// Fuzz target: any bytes as what a client sends the language server. The message reader frames
// them, and every message it finds is parsed and answered as `vorn --lsp` would answer it; the
// replies are thrown away. Whatever the bytes, the server must end without a crash or a stall.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fuzz/harness.h"
#include "lsp/server.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = vorn::fuzz::inputText(data, size);
  std::size_t at = 0;
  // Small reads, so that messages are split across them as a pipe may split them.
  auto read = [&](char* buffer, std::size_t most) {
    std::size_t take = std::min({most, input.size() - at, std::size_t{97}});
    std::copy_n(input.data() + at, take, buffer);
    at += take;
    return take;
  };
  auto discard = [](std::string_view) {};
  vorn::lsp::serveLanguage(read, discard, discard);
  return 0;
}
