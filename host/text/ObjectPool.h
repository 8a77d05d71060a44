// TextBeat.ObjectPool<T>: one process-wide first-in-first-out queue of free T per type. A ring
// over a vector: once it has grown, popping and recycling allocate nothing.
#pragma once
#include <cstddef>
#include <vector>

namespace TextBeat {

template <class T>
class ObjectPool {
public:
    // The oldest queued object, or a new one when the queue is empty. The caller owns it until
    // it is recycled.
    static T* Pop() {
        Queue& q = mPoolQueue();
        if (q.count == 0) return new T();
        T* t = q.ring[q.head];
        q.head = (q.head + 1) % q.ring.size();
        --q.count;
        return t;
    }
    static void recycle(T* obj) {
        if (!obj) return;
        obj->Clear();
        Queue& q = mPoolQueue();
        if (q.count == q.ring.size()) {
            std::vector<T*> wider(q.ring.empty() ? 16 : q.ring.size() * 2, nullptr);
            for (size_t i = 0; i < q.count; ++i) wider[i] = q.ring[(q.head + i) % q.ring.size()];
            q.ring.swap(wider);
            q.head = 0;
        }
        q.ring[(q.head + q.count) % q.ring.size()] = obj;
        ++q.count;
    }
    // Deletes every queued object.
    static void release() {
        Queue& q = mPoolQueue();
        for (size_t i = 0; i < q.count; ++i) delete q.ring[(q.head + i) % q.ring.size()];
        q.ring.clear();
        q.head = q.count = 0;
    }
    static size_t Count() { return mPoolQueue().count; }

private:
    struct Queue {
        std::vector<T*> ring;
        size_t head = 0, count = 0;
    };
    // Made on first use and never destroyed: snapshots held by static objects may still
    // recycle into it while the process ends.
    static Queue& mPoolQueue() {
        static Queue* q = new Queue();
        return *q;
    }
};

}  // namespace TextBeat
