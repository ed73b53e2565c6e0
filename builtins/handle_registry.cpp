// The sets of live handles, one per kind, and the report for one that is not live.
#include "builtins/handle_registry.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vorn::builtins {

namespace {

constexpr std::size_t kKinds = 3;

// A set of non-null addresses, open-addressed with linear probing in a power-of-two table, so that
// noting and forgetting a handle allocates nothing (the allocating builtins' own cost is the
// allocator's, and it should stay so). Removal shifts the entries behind the gap back, so no slot
// is ever a tombstone.
class AddressSet {
 public:
  bool contains(const void* address) const {
    if (count_ == 0) return false;
    for (std::size_t at = home(address);; at = next(at)) {
      if (slots_[at] == address) return true;
      if (slots_[at] == nullptr) return false;
    }
  }

  void insert(const void* address) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    std::size_t at = home(address);
    while (slots_[at] != nullptr) {
      if (slots_[at] == address) return;
      at = next(at);
    }
    slots_[at] = address;
    ++count_;
  }

  bool erase(const void* address) {
    if (count_ == 0) return false;
    std::size_t gap = home(address);
    while (slots_[gap] != address) {
      if (slots_[gap] == nullptr) return false;
      gap = next(gap);
    }
    // Each later entry of the run moves into the gap unless its home lies cyclically after the gap
    // (then it is still reachable from its home without crossing the gap).
    for (std::size_t at = next(gap); slots_[at] != nullptr; at = next(at)) {
      std::size_t wanted = home(slots_[at]);
      bool reachable = gap <= at ? (gap < wanted && wanted <= at) : (gap < wanted || wanted <= at);
      if (reachable) continue;
      slots_[gap] = slots_[at];
      gap = at;
    }
    slots_[gap] = nullptr;
    --count_;
    return true;
  }

  std::size_t size() const { return count_; }

  std::vector<const void*> all() const {
    std::vector<const void*> out;
    for (const void* address : slots_) {
      if (address != nullptr) out.push_back(address);
    }
    return out;
  }

 private:
  // Fibonacci hashing of the address without its alignment bits, which are always zero.
  std::size_t home(const void* address) const {
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address)) >> 4;
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  std::size_t next(std::size_t at) const { return (at + 1) & (slots_.size() - 1); }

  void grow() {
    std::vector<const void*> old = std::move(slots_);
    std::size_t capacity = old.empty() ? 64 : old.size() * 2;
    slots_.assign(capacity, nullptr);
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(capacity));
    count_ = 0;
    for (const void* address : old) {
      if (address != nullptr) insert(address);
    }
  }

  std::vector<const void*> slots_;
  std::size_t count_ = 0;
  unsigned shift_ = 64;
};

// Made once and never destroyed: a builtin may still run while static objects are torn down
// (an atexit handler flushing streams), and the sets hold nothing that needs releasing.
AddressSet& live(HandleKind kind) {
  static auto* sets = new std::array<AddressSet, kKinds>();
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

bool forgetHandle(HandleKind kind, const void* handle) { return live(kind).erase(handle); }

bool isLiveHandle(HandleKind kind, const void* handle) { return live(kind).contains(handle); }

std::size_t liveHandleCount(HandleKind kind) { return live(kind).size(); }

std::vector<const void*> liveHandles(HandleKind kind) { return live(kind).all(); }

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
