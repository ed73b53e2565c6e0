// The sets of live handles, one per kind, and the report for one that is not live.
#include "builtins/handle_registry.h"

#include <array>
#include <cstddef>
#include <unordered_set>

namespace vorn::builtins {

namespace {

constexpr std::size_t kKinds = 3;

// Made once and never destroyed: a builtin may still run while static objects are torn down
// (an atexit handler flushing streams), and the sets hold nothing that needs releasing.
std::unordered_set<const void*>& live(HandleKind kind) {
  static auto* sets = new std::array<std::unordered_set<const void*>, kKinds>();
  return (*sets)[static_cast<std::size_t>(kind)];
}

const char* notLiveMessage(HandleKind kind) {
  switch (kind) {
    case HandleKind::kBlock:
      return "The block the program gave the builtin is not live: it was never allocated, or it was "
             "already freed.";
    case HandleKind::kStream:
      return "The stream the program gave the builtin is not open: it was never opened, or it was "
             "already closed.";
    case HandleKind::kDirectory:
      return "The directory handle the program gave the builtin is not open: it was never opened, "
             "or it was already closed.";
  }
  return "";
}

// One byte at the address, read past the sanitizer's checks: a stream or handle that was closed
// is freed memory, which may still be read to tell it from an address that maps nothing.
__attribute__((no_sanitize("address"))) unsigned char byteAt(const volatile unsigned char* p) { return *p; }

}  // namespace

void noteHandle(HandleKind kind, const void* handle) {
  if (handle != nullptr) live(kind).insert(handle);
}

bool forgetHandle(HandleKind kind, const void* handle) { return live(kind).erase(handle) != 0; }

bool isLiveHandle(HandleKind kind, const void* handle) { return live(kind).count(handle) != 0; }

std::size_t liveHandleCount(HandleKind kind) { return live(kind).size(); }

std::vector<const void*> liveHandles(HandleKind kind) { return {live(kind).begin(), live(kind).end()}; }

void notLiveFault(const char* builtin, HandleKind kind, const void* handle) {
  // A wild address keeps the report it has always had: the probe throws it.
  if (kind == HandleKind::kBlock) {
    probeHeapBlock(builtin, handle);
  } else {
    const auto* bytes = static_cast<const volatile unsigned char*>(handle);
    volatile unsigned char first = guardMemory(builtin, [bytes] { return byteAt(bytes); });
    static_cast<void>(first);
  }
  throw MemoryFault{builtin, notLiveMessage(kind)};
}

}  // namespace vorn::builtins
