// The live blocks, streams and directory handles: each is given back or closed once, and every
// builtin given one that is no longer live (or never was) ends with a fault naming itself, never
// an abort. Sequences of calls as a program makes them: allocate, free, use; open, close, close.
#include "builtins/handle_registry.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "builtin_fixture.h"

namespace vorn::builtins {
namespace {

using namespace fixture;

// The fault a call ends with: the builtin it names and its explanation; empty when it returns.
struct Outcome {
  std::string builtin;
  std::string message;
};
Outcome outcomeOf(const std::string& name, std::initializer_list<CellRef> arguments) {
  try {
    call(name, arguments);
  } catch (const MemoryFault& fault) {
    return {fault.builtin, fault.message};
  }
  return {};
}

void expectNotLive(const std::string& name, std::initializer_list<CellRef> arguments, const char* what) {
  SCOPED_TRACE(name);
  Outcome outcome = outcomeOf(name, arguments);
  EXPECT_EQ(outcome.builtin, name);
  EXPECT_NE(outcome.message.find(what), std::string::npos) << outcome.message;
}

// The sets grow and shrink through many handles in any order, clustered addresses included,
// and always agree with a plain ordered set. The addresses are only noted, never used.
TEST(HandleRegistry, TheSetsAgreeWithAPlainSetThroughManyChanges) {
  std::set<const void*> reference;
  std::size_t before = liveHandleCount(HandleKind::kDirectory);
  std::uint64_t state = 12345;
  auto draw = [&state](std::uint64_t limit) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % limit;
  };
  for (int step = 0; step < 50000; ++step) {
    // Addresses 16 bytes apart crowd the same homes; a few far ones spread out.
    std::uint64_t raw = draw(8) == 0 ? (draw(1u << 30) << 12) : 0x7f0000000000ull + draw(3000) * 16;
    const void* handle = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(raw));
    if (draw(3) == 0) {
      EXPECT_EQ(forgetHandle(HandleKind::kDirectory, handle), reference.erase(handle) == 1);
    } else {
      noteHandle(HandleKind::kDirectory, handle);
      reference.insert(handle);
    }
    if (step % 997 == 0) {
      ASSERT_EQ(liveHandleCount(HandleKind::kDirectory), before + reference.size());
      for (const void* live : reference) ASSERT_TRUE(isLiveHandle(HandleKind::kDirectory, live));
    }
  }
  for (std::uint64_t i = 0; i < 3000; ++i) {
    const void* handle = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x7f0000000000ull + i * 16));
    EXPECT_EQ(isLiveHandle(HandleKind::kDirectory, handle), reference.count(handle) == 1);
  }
  for (const void* handle : reference) EXPECT_TRUE(forgetHandle(HandleKind::kDirectory, handle));
  EXPECT_EQ(liveHandleCount(HandleKind::kDirectory), before);
}

// Each way of getting a block, then free, then every use that gives a block back.
TEST(HandleRegistry, AFreedBlockIsNeverGivenBackAgain) {
  const std::vector<std::pair<const char*, std::function<CellRef()>>> allocations = {
      {"malloc", [] { return call("malloc", {integer(16)}); }},
      {"calloc", [] { return call("calloc", {integer(2), integer(8)}); }},
      {"strdup", [] { return call("strdup", {blob("text")}); }},
      {"realloc of 0", [] { return call("realloc", {integer(0), integer(16)}); }},
      {"malloc of no bytes", [] { return call("malloc", {integer(0)}); }},
  };
  std::size_t before = liveHandleCount(HandleKind::kBlock);
  for (const auto& [how, allocate] : allocations) {
    SCOPED_TRACE(how);
    CellRef block = allocate();
    ASSERT_NE(valueOf(block), 0);
    EXPECT_EQ(liveHandleCount(HandleKind::kBlock), before + 1);
    EXPECT_EQ(outcomeOf("free", {block}).builtin, "");
    EXPECT_EQ(liveHandleCount(HandleKind::kBlock), before);
    expectNotLive("free", {block}, "block");
    expectNotLive("realloc", {block, integer(32)}, "block");
    expectNotLive("realloc", {block, integer(0)}, "block");
  }
}

// realloc hands out a new block and takes the old one; a size of 0 gives the block back. (The
// blocks stay small: the memory of a large one goes back to the system when it is freed, and an
// address there then faults as a wild one, with that report.)
TEST(HandleRegistry, ReallocMovesTheBlockAndZeroGivesItBack) {
  std::size_t before = liveHandleCount(HandleKind::kBlock);
  CellRef first = call("malloc", {integer(8)});
  CellRef moved = call("realloc", {first, integer(4000)});
  ASSERT_NE(valueOf(moved), 0);
  EXPECT_EQ(liveHandleCount(HandleKind::kBlock), before + 1);
  if (valueOf(moved) != valueOf(first)) expectNotLive("free", {first}, "block");
  EXPECT_EQ(valueOf(call("realloc", {moved, integer(0)})), 0);
  EXPECT_EQ(liveHandleCount(HandleKind::kBlock), before);
  expectNotLive("free", {moved}, "block");
  // free of 0 is nothing, as always.
  EXPECT_EQ(outcomeOf("free", {integer(0)}).builtin, "");
}

// An address inside a live block, or next to one, is not a block: the block itself stays live.
TEST(HandleRegistry, AnAddressInsideABlockIsNotABlock) {
  CellRef block = call("malloc", {integer(64)});
  std::int64_t at = valueOf(block);
  expectNotLive("free", {integer(at + 16)}, "block");
  expectNotLive("realloc", {integer(at + 8), integer(8)}, "block");
  EXPECT_EQ(outcomeOf("free", {block}).builtin, "");
}

// Every builtin that takes a stream, each given a stream closed before: open, close, use.
TEST(HandleRegistry, EveryStreamBuiltinRefusesAClosedStream) {
  char buffer[64] = {};
  char position[16] = {};
  struct Use {
    const char* name;
    std::function<Outcome(const CellRef&)> use;
  };
  const std::vector<Use> uses = {
      {"fclose", [](const CellRef& s) { return outcomeOf("fclose", {s}); }},
      {"fflush", [](const CellRef& s) { return outcomeOf("fflush", {s}); }},
      {"feof", [](const CellRef& s) { return outcomeOf("feof", {s}); }},
      {"ferror", [](const CellRef& s) { return outcomeOf("ferror", {s}); }},
      {"clearerr", [](const CellRef& s) { return outcomeOf("clearerr", {s}); }},
      {"fgetc", [](const CellRef& s) { return outcomeOf("fgetc", {s}); }},
      {"getc", [](const CellRef& s) { return outcomeOf("getc", {s}); }},
      {"fgets", [&](const CellRef& s) { return outcomeOf("fgets", {address(buffer), integer(8), s}); }},
      {"fputc", [](const CellRef& s) { return outcomeOf("fputc", {integer(65), s}); }},
      {"putc", [](const CellRef& s) { return outcomeOf("putc", {integer(65), s}); }},
      {"fputs", [&](const CellRef& s) { return outcomeOf("fputs", {address(buffer), s}); }},
      {"fread", [&](const CellRef& s) { return outcomeOf("fread", {address(buffer), integer(1), integer(4), s}); }},
      {"fwrite", [](const CellRef& s) { return outcomeOf("fwrite", {blob("abcd"), integer(1), integer(4), s}); }},
      {"fseek", [](const CellRef& s) { return outcomeOf("fseek", {s, integer(0), integer(0)}); }},
      {"ftell", [](const CellRef& s) { return outcomeOf("ftell", {s}); }},
      {"rewind", [](const CellRef& s) { return outcomeOf("rewind", {s}); }},
      {"fgetpos", [&](const CellRef& s) { return outcomeOf("fgetpos", {s, address(position)}); }},
      {"fsetpos", [&](const CellRef& s) { return outcomeOf("fsetpos", {s, address(position)}); }},
      {"fileno", [](const CellRef& s) { return outcomeOf("fileno", {s}); }},
      {"setbuf", [](const CellRef& s) { return outcomeOf("setbuf", {s, integer(0)}); }},
      {"ungetc", [](const CellRef& s) { return outcomeOf("ungetc", {integer(65), s}); }},
  };
  const std::vector<std::pair<const char*, std::function<CellRef()>>> openings = {
      {"tmpfile", [] { return call("tmpfile", {}); }},
      {"fopen", [] { return call("fopen", {blob("/dev/null"), blob("r+")}); }},
      {"fdopen", [] { return call("fdopen", {integer(::open("/dev/null", O_RDWR)), blob("r+")}); }},
  };
  std::size_t before = liveHandleCount(HandleKind::kStream);
  for (const auto& [how, open] : openings) {
    SCOPED_TRACE(how);
    for (const Use& use : uses) {
      SCOPED_TRACE(use.name);
      CellRef stream = open();
      ASSERT_NE(valueOf(stream), 0);
      // Open, it is used as usual.
      if (std::string(use.name) != "fclose") {
        EXPECT_EQ(use.use(stream).builtin, "");
      }
      EXPECT_EQ(valueOf(call("fclose", {stream})), 0);
      Outcome outcome = use.use(stream);
      EXPECT_EQ(outcome.builtin, use.name);
      EXPECT_NE(outcome.message.find("stream"), std::string::npos) << outcome.message;
    }
  }
  EXPECT_EQ(liveHandleCount(HandleKind::kStream), before);
}

// The standard streams are always open: no lookup refuses them.
TEST(HandleRegistry, TheStandardStreamsAreAlwaysOpen) {
  for (std::FILE* standard : {stdin, stdout, stderr}) {
    EXPECT_EQ(outcomeOf("ferror", {address(standard)}).builtin, "");
    EXPECT_EQ(outcomeOf("fileno", {address(standard)}).builtin, "");
  }
  EXPECT_EQ(outcomeOf("fflush", {address(stdout)}).builtin, "");
  EXPECT_EQ(outcomeOf("fflush", {integer(0)}).builtin, "");
}

// A block that only looks like a FILE, because the program copied one there, is not a stream.
TEST(HandleRegistry, ACopyOfAStreamIsNotAStream) {
  CellRef stream = call("tmpfile", {});
  CellRef copy = call("malloc", {integer(sizeof(std::FILE))});
  call("memcpy", {copy, stream, integer(sizeof(std::FILE))});
  expectNotLive("fputc", {integer(65), copy}, "stream");
  expectNotLive("fclose", {copy}, "stream");
  EXPECT_EQ(valueOf(call("fclose", {stream})), 0);
  call("free", {copy});
}

// open, close, close and open, close, read for directories; a directory handle is no block.
TEST(HandleRegistry, AClosedDirectoryHandleIsRefused) {
  std::size_t before = liveHandleCount(HandleKind::kDirectory);
  CellRef handle = call("opendir", {address(".")});
  ASSERT_NE(valueOf(handle), 0);
  expectNotLive("free", {handle}, "block");
  EXPECT_NE(valueOf(call("readdir", {handle})), 0);
  EXPECT_EQ(valueOf(call("closedir", {handle})), 0);
  EXPECT_EQ(liveHandleCount(HandleKind::kDirectory), before);
  expectNotLive("closedir", {handle}, "directory handle");
  expectNotLive("readdir", {handle}, "directory handle");
  // A stream is no directory handle, nor the other way round.
  CellRef stream = call("tmpfile", {});
  expectNotLive("readdir", {stream}, "directory handle");
  CellRef other = call("opendir", {address(".")});
  expectNotLive("fclose", {other}, "stream");
  EXPECT_EQ(valueOf(call("closedir", {other})), 0);
  EXPECT_EQ(valueOf(call("fclose", {stream})), 0);
}

// An address that cannot be read at all keeps the report a wild address always had.
TEST(HandleRegistry, AWildAddressKeepsTheUnreadableReport) {
  for (const char* name : {"free", "fclose", "closedir", "readdir"}) {
    SCOPED_TRACE(name);
    Outcome outcome = outcomeOf(name, {integer(12345)});
    EXPECT_EQ(outcome.builtin, name);
    EXPECT_EQ(outcome.message, kUnreadableAddress);
  }
}

}  // namespace
}  // namespace vorn::builtins
