// What the harnesses share: the entry point (libFuzzer's, or a named body the g++ regression
// test calls) and property checks. A broken property aborts under libFuzzer, so it keeps the
// input; the regression test records it as a failure of the input being replayed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#ifdef FUZZ_REGRESSION
namespace fuzz {
using Body = int (*)(const uint8_t*, size_t);
bool registerTarget(const char* name, Body body);
void propertyBroken(const char* file, int line, const char* what);
}  // namespace fuzz
#define FUZZ_TARGET(name)                                                                     \
    static int fuzzBody_##name(const uint8_t* data, size_t size);                            \
    [[maybe_unused]] static const bool fuzzRegistered_##name = fuzz::registerTarget(#name, fuzzBody_##name); \
    static int fuzzBody_##name(const uint8_t* data, size_t size)
#define FUZZ_FAIL(what) fuzz::propertyBroken(__FILE__, __LINE__, what)
#else
#define FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#define FUZZ_FAIL(what)                                                       \
    do {                                                                      \
        std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, what); \
        std::abort();                                                         \
    } while (0)
#endif

#define FUZZ_CHECK(cond)                     \
    do {                                     \
        if (!(cond)) FUZZ_FAIL(#cond);       \
    } while (0)
