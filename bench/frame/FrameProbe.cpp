// Preloaded into the real slot-host (LD_PRELOAD): counts heap allocations (malloc, calloc,
// realloc, operator new and the aligned forms) and their bytes on the main thread by the first
// caller outside the C and C++ runtime libraries: ours (the slot-host executable), the script
// VM's (the Lua library) or the driver's (anything else); cut into frames (see endFrame). The
// rows go to the file named by SLOT_FRAME_PROBE.
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

struct Row {
    long long ours, oursBytes, script, scriptBytes, driver, driverBytes, otherThreads;
};
constexpr int kMaxRows = 20000;
Row gRows[kMaxRows];
int gRowCount = 0;
Row gNow{};
std::atomic<long long> gOtherThreads{0};

thread_local int tMain = -1;   // 1 on the main thread
thread_local bool tInside = false;
uintptr_t gProgramStart = 0, gProgramEnd = 0;
bool gTrace = false;  // SLOT_FRAME_PROBE_TRACE=N: the stacks of ours from the N-th frame on (addr2line -fCe)
int gTraceFrom = 0;
bool gTraceDriver = false;  // with SLOT_FRAME_PROBE_TRACE_DRIVER set, the driver's too

bool onMainThread() {
    if (tMain < 0) tMain = syscall(SYS_gettid) == getpid() ? 1 : 0;
    return tMain == 1;
}

int findProgram(dl_phdr_info* info, size_t, void*) {
    // The first object is the program itself.
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& p = info->dlpi_phdr[i];
        if (p.p_type != PT_LOAD || !(p.p_flags & PF_X)) continue;
        gProgramStart = info->dlpi_addr + p.p_vaddr;
        gProgramEnd = gProgramStart + p.p_memsz;
    }
    return 1;
}

bool runtimeLibrary(const char* path) {
    return path && (std::strstr(path, "libstdc++") || std::strstr(path, "libc.so") || std::strstr(path, "libgcc") ||
                    std::strstr(path, "libm.so") || std::strstr(path, "ld-linux") || std::strstr(path, "frame_probe"));
}

[[gnu::noinline]] void count(size_t bytes) {
    if (tInside) return;
    if (!onMainThread()) {
        gOtherThreads.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (!gProgramEnd) return;  // before the probe started
    tInside = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    enum { Ours, Script, Driver } whose = Driver;
    for (int i = 2; i < n; ++i) {
        const auto pc = reinterpret_cast<uintptr_t>(frames[i]);
        if (pc >= gProgramStart && pc < gProgramEnd) {
            whose = Ours;
            break;
        }
        Dl_info info{};
        if (dladdr(frames[i], &info) && runtimeLibrary(info.dli_fname)) continue;
        if (info.dli_fname && std::strstr(info.dli_fname, "liblua")) whose = Script;
        break;
    }
    if (whose == Ours) {
        ++gNow.ours;
        gNow.oursBytes += (long long)bytes;
        if (gTrace) {
            backtrace_symbols_fd(frames, n, 2);
            static const char end[] = "--\n";
            (void)!write(2, end, sizeof end - 1);
        }
    } else if (whose == Script) {
        ++gNow.script;
        gNow.scriptBytes += (long long)bytes;
    } else {
        ++gNow.driver;
        gNow.driverBytes += (long long)bytes;
        if (gTraceDriver) {
            char size[32];
            (void)!write(2, size, size_t(std::snprintf(size, sizeof size, "driver %zu B\n", bytes)));
            backtrace_symbols_fd(frames, n, 2);
            static const char end[] = "--\n";
            (void)!write(2, end, sizeof end - 1);
        }
    }
    tInside = false;
}

struct Probe {
    Probe() {
        tInside = true;
        void* frames[4];
        backtrace(frames, 4);  // loads the unwinder, which allocates
        dl_iterate_phdr(findProgram, nullptr);
        if (const char* t = std::getenv("SLOT_FRAME_PROBE_TRACE")) gTraceFrom = std::atoi(t);
        tInside = false;
    }
    ~Probe() {
        const char* path = std::getenv("SLOT_FRAME_PROBE");
        if (!path) return;
        tInside = true;
        if (std::FILE* f = std::fopen(path, "w")) {
            std::fprintf(f, "# finish ours ours_bytes script script_bytes driver driver_bytes other_threads\n");
            for (int i = 0; i < gRowCount; ++i)
                std::fprintf(f, "%d %lld %lld %lld %lld %lld %lld %lld\n", i, gRows[i].ours, gRows[i].oursBytes,
                             gRows[i].script, gRows[i].scriptBytes, gRows[i].driver, gRows[i].driverBytes,
                             gRows[i].otherThreads);
            std::fclose(f);
        }
    }
} gProbe;

}  // namespace

extern "C" {
[[gnu::noinline]] void* malloc(size_t n) {
    count(n);
    return __libc_malloc(n);
}
[[gnu::noinline]] void* calloc(size_t a, size_t b) {
    count(a * b);
    return __libc_calloc(a, b);
}
[[gnu::noinline]] void* realloc(void* p, size_t n) {
    count(n);
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
[[gnu::noinline]] int posix_memalign(void** out, size_t align, size_t n) {
    count(n);
    *out = __libc_memalign(align, n);
    return *out ? 0 : 12;  // ENOMEM
}
[[gnu::noinline]] void* aligned_alloc(size_t align, size_t n) {
    count(n);
    return __libc_memalign(align, n);
}
[[gnu::noinline]] void* memalign(size_t align, size_t n) {
    count(n);
    return __libc_memalign(align, n);
}

// The frame's end: what was counted since the last one becomes a row. Frames end at each
// glFinish (what --frame-stats calls once a frame), or with SLOT_FRAME_PROBE_MARK=glClear at
// each glClear (a run without --frame-stats, one camera clearing once a frame).
static void endFrame() {
    if (!onMainThread()) return;
    gNow.otherThreads = gOtherThreads.exchange(0);
    if (gRowCount < kMaxRows) gRows[gRowCount++] = gNow;
    gNow = Row{};
    gTrace = gTraceFrom > 0 && gRowCount >= gTraceFrom;
    gTraceDriver = gTrace && std::getenv("SLOT_FRAME_PROBE_TRACE_DRIVER");
}
static bool markOnClear() {
    static const bool clear = [] {
        const char* m = std::getenv("SLOT_FRAME_PROBE_MARK");
        return m && std::strcmp(m, "glClear") == 0;
    }();
    return clear;
}

void glFinish() {
    using Fn = void (*)();
    static Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "glFinish"));
    if (next) next();
    if (!markOnClear()) endFrame();
}

void glClear(unsigned mask) {
    using Fn = void (*)(unsigned);
    static Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "glClear"));
    if (markOnClear()) endFrame();
    if (next) next(mask);
}
}

[[gnu::noinline]] void* operator new(std::size_t n) {
    count(n);
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) {
    count(n);
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
