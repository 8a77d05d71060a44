// vd_System.SafeArrayGCPool<T>: ArrayGCPool for any number of threads. Each length has a
// lock-free queue; the map from length to queue is read under a shared lock and written only
// the first time a length is recycled, so callers need no locking of their own.
#pragma once
#include <concurrentqueue/concurrentqueue.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace vd_System {

template <class T>
class SafeArrayGCPool {
public:
    std::vector<T> Pop(int32_t Length) {
        if (Length < 0) Length = 0;
        if (Queue* q = find(Length)) {
            std::vector<T> a;
            if (q->try_dequeue(a)) return a;
        }
        return std::vector<T>(static_cast<size_t>(Length));
    }

    void recycle(std::vector<T>&& array) {
        std::fill(array.begin(), array.end(), T{});
        const auto length = static_cast<int32_t>(array.size());
        Queue* q = find(length);
        if (!q) {
            std::unique_lock lock(mapLock_);
            auto& slot = mPoolDic[length];
            if (!slot) slot = std::make_unique<Queue>();
            q = slot.get();
        }
        q->enqueue(std::move(array));
    }

    void release() {
        std::unique_lock lock(mapLock_);
        mPoolDic.clear();
    }

private:
    using Queue = moodycamel::ConcurrentQueue<std::vector<T>>;
    Queue* find(int32_t length) {
        std::shared_lock lock(mapLock_);
        auto it = mPoolDic.find(length);
        return it == mPoolDic.end() ? nullptr : it->second.get();
    }

    std::unordered_map<int32_t, std::unique_ptr<Queue>> mPoolDic;
    std::shared_mutex mapLock_;
};

}  // namespace vd_System
