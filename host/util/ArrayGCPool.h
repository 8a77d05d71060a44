// vd_System.ArrayGCPool<T>: free arrays of T kept per length, for one thread. Recycled arrays
// are cleared to default values; Pop of a length with a free array allocates nothing.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vd_System {

template <class T>
class ArrayGCPool {
public:
    std::vector<T> Pop(int32_t Length) {
        if (Length < 0) Length = 0;
        auto it = mPoolDic.find(Length);
        if (it != mPoolDic.end() && !it->second.empty()) {
            std::vector<T> a = std::move(it->second.front());
            it->second.pop_front();
            return a;
        }
        return std::vector<T>(static_cast<size_t>(Length));
    }

    void recycle(std::vector<T>&& array) {
        std::fill(array.begin(), array.end(), T{});
        mPoolDic[static_cast<int32_t>(array.size())].push_back(std::move(array));
    }

    void release() { std::unordered_map<int32_t, std::deque<std::vector<T>>>().swap(mPoolDic); }

    std::unordered_map<int32_t, std::deque<std::vector<T>>> mPoolDic;
};

}  // namespace vd_System
