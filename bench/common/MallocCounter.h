// Counts heap allocations at malloc (and operator new, calloc, realloc, the aligned forms) on
// the thread that asks for counting, and says whose they are: "ours" when the first caller
// outside the C and C++ runtime libraries is this program (the engine is linked in), else the
// driver's (the GL library and what it loads). Include it in exactly one source file.
#pragma once
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
extern char __executable_start;
extern char etext;
}

namespace malloc_counter {

inline thread_local bool tCounting = false;  // on for the frame thread while it is measured
inline thread_local bool tInside = false;    // the classification's own calls are not counted
inline std::atomic<long long> gOurs{0}, gDriver{0};

inline bool inProgram(void* pc) { return pc >= static_cast<void*>(&__executable_start) && pc < static_cast<void*>(&etext); }

inline bool runtimeLibrary(const char* path) {
    return path && (std::strstr(path, "libstdc++") || std::strstr(path, "libc.so") || std::strstr(path, "libgcc") ||
                    std::strstr(path, "libm.so") || std::strstr(path, "ld-linux"));
}

// Called by each allocation function itself: frame 0 is this, 1 the allocation function, 2 on
// its caller; runtime-library frames (std::string's out-of-line members, strdup) are passed.
[[gnu::noinline]] inline void count() {
    if (!tCounting || tInside) return;
    tInside = true;
    void* frames[24];
    const int n = backtrace(frames, 24);
    bool ours = false;
    for (int i = 2; i < n; ++i) {
        if (inProgram(frames[i])) {
            ours = true;
            break;
        }
        Dl_info info{};
        if (dladdr(frames[i], &info) && runtimeLibrary(info.dli_fname)) continue;
        break;
    }
    (ours ? gOurs : gDriver).fetch_add(1, std::memory_order_relaxed);
    // SLOT_ALLOC_TRACE=1 writes the stack of each of ours to stderr (addresses: addr2line -fCe).
    static const bool trace = std::getenv("SLOT_ALLOC_TRACE") != nullptr;
    if (ours && trace) {
        backtrace_symbols_fd(frames, n, 2);
        static const char end[] = "--\n";
        (void)!write(2, end, sizeof end - 1);
    }
    tInside = false;
}

// Loads the unwinder before anything is counted (its first use allocates).
inline void prime() {
    void* frames[4];
    backtrace(frames, 4);
}

struct Counts {
    long long ours = 0, driver = 0;
};
inline Counts read() { return {gOurs.load(), gDriver.load()}; }

}  // namespace malloc_counter

extern "C" {
[[gnu::noinline]] void* malloc(size_t n) {
    malloc_counter::count();
    return __libc_malloc(n);
}
[[gnu::noinline]] void* calloc(size_t a, size_t b) {
    malloc_counter::count();
    return __libc_calloc(a, b);
}
[[gnu::noinline]] void* realloc(void* p, size_t n) {
    malloc_counter::count();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
[[gnu::noinline]] int posix_memalign(void** out, size_t align, size_t n) {
    malloc_counter::count();
    *out = __libc_memalign(align, n);
    return *out ? 0 : 12;  // ENOMEM
}
[[gnu::noinline]] void* aligned_alloc(size_t align, size_t n) {
    malloc_counter::count();
    return __libc_memalign(align, n);
}
[[gnu::noinline]] void* memalign(size_t align, size_t n) {
    malloc_counter::count();
    return __libc_memalign(align, n);
}
}

[[gnu::noinline]] void* operator new(std::size_t n) {
    malloc_counter::count();
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) {
    malloc_counter::count();
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
