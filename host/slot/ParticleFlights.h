// The flights of captured particles by particle id: a map kept as two sorted arrays, so a
// steady frame allocates nothing, and rebuilt each frame from the particles still alive, so
// the entries of dead particles do not pile up while a looping system plays.
#pragma once
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/slot/ParticleData.h"

class ParticleFlights {
public:
    using Entry = std::pair<int32_t, ParticleData>;

    void reserve(size_t n) {
        current_.reserve(n);
        next_.reserve(n);
    }
    size_t size() const { return current_.size(); }
    bool empty() const { return current_.empty(); }
    void clear() {
        current_.clear();
        next_.clear();
    }
    // The flight of `id` as of the last frame, or none.
    ParticleData* find(int32_t id) {
        auto it = std::lower_bound(current_.begin(), current_.end(), id, [](const Entry& e, int32_t k) { return e.first < k; });
        return it != current_.end() && it->first == id ? &it->second : nullptr;
    }
    const ParticleData& at(int32_t id) const {
        auto it = std::lower_bound(current_.begin(), current_.end(), id, [](const Entry& e, int32_t k) { return e.first < k; });
        if (it == current_.end() || it->first != id) throw std::out_of_range("no flight of that particle");
        return it->second;
    }

    // A frame's rebuild: keep() each flight still going (after find) and each new capture,
    // then commit() makes them the map.
    void keep(int32_t id, const ParticleData& data) { next_.emplace_back(id, data); }
    void commit() {
        std::sort(next_.begin(), next_.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
        std::swap(current_, next_);
        next_.clear();
    }

private:
    std::vector<Entry> current_, next_;
};
