// vd_System.SafeObjectPool<T>: ObjectPool for any number of threads, over a lock-free queue. A
// Pop that finds nothing makes a new object instead of waiting. Order is first in, first out
// per producing thread.
#pragma once
#include <concurrentqueue/concurrentqueue.h>

#include <cstdint>
#include <memory>

namespace vd_System {

template <class T>
class SafeObjectPool {
public:
    explicit SafeObjectPool(int32_t initCapacity = 0) : mObjectPool(std::make_unique<Queue>()) {
        for (int32_t i = 0; i < initCapacity; ++i) mObjectPool->enqueue(std::make_unique<T>());
    }

    int32_t Count() const { return mObjectPool ? static_cast<int32_t>(mObjectPool->size_approx()) : 0; }

    std::unique_ptr<T> Pop() {
        std::unique_ptr<T> t;
        if (mObjectPool && mObjectPool->try_dequeue(t)) return t;
        return std::make_unique<T>();
    }

    void recycle(std::unique_ptr<T> t) {
        if (t && mObjectPool) mObjectPool->enqueue(std::move(t));
    }

    // Drops the queue (and the objects in it); the pool is not used afterwards.
    void release() { mObjectPool.reset(); }

private:
    using Queue = moodycamel::ConcurrentQueue<std::unique_ptr<T>>;
    std::unique_ptr<Queue> mObjectPool;
};

}  // namespace vd_System
