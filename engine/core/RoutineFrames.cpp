// Per-thread free lists of routine frames by 64-byte size class, up to a few hundred blocks
// each; larger frames and what overflows go to the heap. Under the address sanitizer every
// block goes to the heap, so a frame used after its end is still caught.
#include "engine/core/RoutineFrames.h"

#include <new>

namespace engine {

namespace {

constexpr std::size_t kGrain = 64, kClasses = 16, kKeptPerClass = 256;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Trivially destroyed, so it is still readable after the lists went at the thread's end.
thread_local bool tListsGone = false;

struct FreeLists {
    void* head[kClasses] = {};
    std::size_t kept[kClasses] = {};
    ~FreeLists() {
        tListsGone = true;
        for (void*& h : head)
            while (h) {
                void* next = *static_cast<void**>(h);
                ::operator delete(h);
                h = next;
            }
    }
};
thread_local FreeLists tLists;

// 1-based size class, 0 for a block the lists do not keep.
std::size_t classOf(std::size_t bytes) {
    const std::size_t c = (bytes + kGrain - 1) / kGrain;
    return kPooled && c >= 1 && c <= kClasses && !tListsGone ? c : 0;
}

}  // namespace

void* RoutineFrames::take(std::size_t bytes) {
    const std::size_t c = classOf(bytes);
    if (!c) return ::operator new(bytes);
    void*& h = tLists.head[c - 1];
    if (!h) return ::operator new(c * kGrain);
    void* block = h;
    h = *static_cast<void**>(block);
    --tLists.kept[c - 1];
    return block;
}

void RoutineFrames::give(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    const std::size_t c = classOf(bytes);
    if (!c || tLists.kept[c - 1] >= kKeptPerClass) {
        ::operator delete(block);
        return;
    }
    *static_cast<void**>(block) = tLists.head[c - 1];
    tLists.head[c - 1] = block;
    ++tLists.kept[c - 1];
}

}  // namespace engine
