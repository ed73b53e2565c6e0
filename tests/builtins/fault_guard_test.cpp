// The memory guard: a wild address given to a builtin becomes MemoryFault naming the builtin,
// the builtin's Cells are released once on the way out, a stream the fault struck in stays usable
// from the same thread, and a fault outside any guarded access still ends the process.
#include "builtins/fault_guard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <sys/wait.h>

#include "builtin_fixture.h"
#include "builtins/convention.h"

namespace vorn::builtins {

CellRef memGetx(CellRef node);
CellRef memSetw(CellRef node);
CellRef strStrlen(CellRef node);
CellRef strStrcmp(CellRef node);
CellRef strStrcpy(CellRef node);
CellRef strStrtokR(CellRef node);
CellRef strStrdup(CellRef node);
CellRef strMemcpy(CellRef node);
CellRef strMemset(CellRef node);
CellRef strRealloc(CellRef node);
CellRef strFree(CellRef node);
CellRef ioPuts(CellRef node);
CellRef ioFputs(CellRef node);
CellRef ioFwrite(CellRef node);
CellRef ioFgets(CellRef node);
CellRef ioFclose(CellRef node);
CellRef ioFopen(CellRef node);
CellRef ioTmpfile(CellRef node);
CellRef ioPerror(CellRef node);
CellRef sockInetPton(CellRef node);
CellRef sockGetaddrinfo(CellRef node);
CellRef sockFreeaddrinfo(CellRef node);
CellRef sockGetnameinfo(CellRef node);
CellRef sockFdSet(CellRef node);
CellRef mathStrtod(CellRef node);
CellRef mathAtoi(CellRef node);
CellRef mathFrexp(CellRef node);
CellRef treeCopy(CellRef node);
CellRef sysMktime(CellRef node);
CellRef sysStrftime(CellRef node);
CellRef sysGetenv(CellRef node);
CellRef dirReaddir(CellRef node);

namespace {

// An address in the first pages, which Linux never maps.
constexpr std::int64_t kWild = 12345;

using namespace fixture;

// The node applying a builtin to its arguments, first to last; the entries here are called
// directly, so the head's name does not matter.
CellRef apply(std::vector<CellRef> arguments) { return applied("head", std::move(arguments)); }

// A scratch stream opened by the builtin, so that the stream bindings take it as open.
std::FILE* openScratch() {
  CellRef opened = ioTmpfile(CellRef("tmpfile"));
  return reinterpret_cast<std::FILE*>(static_cast<std::intptr_t>(cells::integerToInt64(opened)));
}
void closeScratch(std::FILE* stream) { ioFclose(apply({address(stream)})); }

// The name carried by the MemoryFault the call throws, or "" when it returns.
std::string faultOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const MemoryFault& fault) {
    return fault.builtin;
  }
  return "";
}

TEST(FaultGuard, ValidMemoryGivesTheAccessResult) {
  int value = 42;
  int* p = &value;
  EXPECT_EQ(guardMemory("getx", [p] { return *p; }), 42);
  guardMemory("setx", [p] { *p = 7; });
  EXPECT_EQ(value, 7);
}

TEST(FaultGuard, EveryFaultInARowIsCaught) {
  // The handler is left by a jump; each landing must let the next fault through again.
  auto* wild = reinterpret_cast<volatile char*>(kWild);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(faultOf([wild] { guardMemory("getx", [wild] { return *wild; }); }), "getx");
  }
}

// Every family that takes addresses, each given one wild address; the other arguments are valid.
TEST(FaultGuard, EachBuiltinNamesItselfForAWildAddress) {
  char buffer[64] = "some text";
  std::FILE* scratch = openScratch();
  ASSERT_NE(scratch, nullptr);
  // fgets writes only when there is a line to read.
  std::FILE* filled = openScratch();
  ASSERT_NE(filled, nullptr);
  std::fputs("a line\n", filled);
  std::rewind(filled);
  struct Case {
    const char* name;
    CellRef (*entry)(CellRef);
    std::function<CellRef()> node;
  };
  const Case cases[] = {
      {"getx", memGetx, [] { return apply({integer(kWild)}); }},
      {"setw", memSetw, [] { return apply({integer(kWild), integer(7)}); }},
      {"strlen", strStrlen, [] { return apply({integer(kWild)}); }},
      // A text made of two pieces is joined into a buffer the call owns; it goes on the way out.
      {"strcmp", strStrcmp, [] { return apply({cells::makePair(text("ab"), text("cd")), integer(kWild)}); }},
      {"strcpy", strStrcpy, [] { return apply({integer(kWild), text("abc")}); }},
      {"strtok_r", strStrtokR, [] { return apply({integer(0), text(","), integer(kWild)}); }},
      {"strdup", strStrdup, [] { return apply({integer(kWild)}); }},
      {"memcpy", strMemcpy, [&] { return apply({address(buffer), integer(kWild), integer(8)}); }},
      {"memset", strMemset, [] { return apply({integer(kWild), integer(0), integer(8)}); }},
      {"realloc", strRealloc, [] { return apply({integer(kWild), integer(8)}); }},
      {"free", strFree, [] { return apply({integer(kWild)}); }},
      {"puts", ioPuts, [] { return apply({integer(kWild)}); }},
      {"fputs", ioFputs, [&] { return apply({integer(kWild), address(scratch)}); }},
      {"fwrite", ioFwrite, [&] { return apply({integer(kWild), integer(1), integer(4), address(scratch)}); }},
      {"fgets", ioFgets, [&] { return apply({integer(kWild), integer(8), address(filled)}); }},
      {"fclose", ioFclose, [] { return apply({integer(kWild)}); }},
      {"fopen", ioFopen, [] { return apply({integer(kWild), text("r")}); }},
      {"perror", ioPerror, [] { return apply({integer(kWild)}); }},
      {"inet_pton", sockInetPton, [&] { return apply({integer(2), integer(kWild), address(buffer)}); }},
      {"getaddrinfo", sockGetaddrinfo, [] { return apply({integer(0), integer(0), integer(0), integer(kWild)}); }},
      {"freeaddrinfo", sockFreeaddrinfo, [] { return apply({integer(kWild)}); }},
      {"getnameinfo", sockGetnameinfo,
       [&] { return apply({integer(kWild), integer(16), address(buffer), integer(64), integer(0), integer(0), integer(0)}); }},
      {"fd_set", sockFdSet, [] { return apply({integer(3), integer(kWild)}); }},
      {"strtod", mathStrtod, [] { return apply({integer(kWild), integer(0)}); }},
      {"atoi", mathAtoi, [] { return apply({integer(kWild)}); }},
      {"frexp", mathFrexp, [] { return apply({cells::makeReal(8.0), integer(kWild)}); }},
      {"copy", treeCopy, [] { return apply({text("abc"), integer(kWild)}); }},
      {"mktime", sysMktime, [] { return apply({integer(kWild)}); }},
      {"strftime", sysStrftime, [&] { return apply({integer(kWild), integer(16), text("%Y"), address(buffer)}); }},
      {"getenv", sysGetenv, [] { return apply({integer(kWild)}); }},
      {"readdir", dirReaddir, [] { return apply({integer(kWild)}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellRef node = c.node();
    CellRef lastArgument = cells::right(node);
    EXPECT_EQ(faultOf([&] { c.entry(std::move(node)); }), c.name);
    // The node the entry was handed went on the way out: only this test holds the argument now.
    EXPECT_EQ(cells::refCount(lastArgument.get()), 1u);
  }
  closeScratch(scratch);
  closeScratch(filled);
}

// Address 0 is what every failing address-returning call gives, so it is the wild address
// programs meet most.
TEST(FaultGuard, TheNullAddressIsAFaultToo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build reports a null address as undefined behaviour before use";
#endif
  char buffer[8] = {};
  EXPECT_EQ(faultOf([] { memGetx(apply({integer(0)})); }), "getx");
  EXPECT_EQ(faultOf([] { memSetw(apply({integer(0), integer(1)})); }), "setw");
  EXPECT_EQ(faultOf([] { strStrlen(apply({integer(0)})); }), "strlen");
  EXPECT_EQ(faultOf([&] { strMemcpy(apply({integer(0), address(buffer), integer(8)})); }), "memcpy");
}

// fwrite from a wild buffer faults while it holds the stream's lock. That lock is recursive and
// this thread's, so the stream goes on working from here, and its buffer lost nothing.
TEST(FaultGuard, AStreamAFaultStruckInGoesOnWorkingOnTheSameThread) {
  std::FILE* stream = openScratch();
  ASSERT_NE(stream, nullptr);
  auto write = [stream](CellRef data, std::int64_t count) {
    return ioFwrite(apply({std::move(data), integer(1), integer(count), address(stream)}));
  };
  EXPECT_EQ(cells::atomBytes(write(cells::makeBlob("ab"), 2)), "2");
  EXPECT_EQ(faultOf([&] { write(integer(kWild), 4); }), "fwrite");
  EXPECT_EQ(cells::atomBytes(write(cells::makeBlob("cd"), 2)), "2");
  std::rewind(stream);
  char back[8] = {};
  EXPECT_EQ(std::fread(back, 1, sizeof back, stream), 4u);
  EXPECT_EQ(std::string(back, 4), "abcd");
  closeScratch(stream);
}

// The sanitizer build has a fault handler of its own, which the guard hands unguarded faults to:
// there the process ends with the sanitizer's report and status instead of the signal.
bool diedOfSegv(int status) {
#if defined(__SANITIZE_ADDRESS__)
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return true;
#endif
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV;
}

TEST(FaultGuardDeath, AFaultOutsideAnyGuardedAccessStillEndsTheProcess) {
  EXPECT_EXIT(
      {
        int value = 0;
        int* p = &value;
        guardMemory("getx", [p] { return *p; });  // the handlers are in place from here on
        *reinterpret_cast<volatile int*>(kWild) = 1;
        std::exit(0);
      },
      diedOfSegv, "");
}

TEST(FaultGuardDeath, ASegvSentToTheProcessIsNotTakenForAFault) {
  EXPECT_EXIT(
      {
        auto* wild = reinterpret_cast<volatile char*>(kWild);
        static_cast<void>(faultOf([wild] { guardMemory("getx", [wild] { return *wild; }); }));
        std::raise(SIGSEGV);
        std::exit(0);
      },
      diedOfSegv, "");
}

}  // namespace
}  // namespace vorn::builtins
