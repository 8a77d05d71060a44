// Storage for routine frames and their shared state, kept per thread by size and handed out
// again: routines started every frame (a coin's flip cycle on each launch) allocate nothing
// once the first ones ended.
#pragma once
#include <cstddef>

namespace engine {

class RoutineFrames {
public:
    static void* take(std::size_t bytes);
    static void give(void* block, std::size_t bytes) noexcept;
};

// An allocator over RoutineFrames, for the state a routine shares with its handles.
template <class T>
struct RoutineFrameAllocator {
    using value_type = T;
    RoutineFrameAllocator() = default;
    template <class U>
    RoutineFrameAllocator(const RoutineFrameAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(RoutineFrames::take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { RoutineFrames::give(p, n * sizeof(T)); }
    template <class U>
    friend bool operator==(const RoutineFrameAllocator&, const RoutineFrameAllocator<U>&) { return true; }
};

}  // namespace engine
