// vd_System.ObjectPool<T>: free T objects reused first in, first out, for one thread.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>

namespace vd_System {

template <class T>
class ObjectPool {
public:
    explicit ObjectPool(int32_t initCapacity = 0) {
        for (int32_t i = 0; i < initCapacity; ++i) mObjectPool.push_back(std::make_unique<T>());
    }

    int32_t Count() const { return static_cast<int32_t>(mObjectPool.size()); }

    // The oldest free object, or a new one when none is free.
    std::unique_ptr<T> Pop() {
        if (mObjectPool.empty()) return std::make_unique<T>();
        auto t = std::move(mObjectPool.front());
        mObjectPool.pop_front();
        return t;
    }

    // The object comes back as it is; it is not reset.
    void recycle(std::unique_ptr<T> t) {
        if (t) mObjectPool.push_back(std::move(t));
    }

    void release() { std::deque<std::unique_ptr<T>>().swap(mObjectPool); }

    std::deque<std::unique_ptr<T>> mObjectPool;
};

}  // namespace vd_System
