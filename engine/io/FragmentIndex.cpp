// The run postings behind fragment lookups in bundles.
#include "engine/io/FragmentIndex.h"

#include <bit>
#include <cstring>

namespace engine {

// Builds a hash table from 4-byte runs to the names holding them, then answers lookups from it.
// The constructor passes over the names twice, first counting names per run and then filling one
// shared postings array, with slotOf() finding a run's place both times and grow() enlarging the
// table during the first pass only. firstContaining() uses the same slotOf() to pick candidates,
// then confirms each with a real substring search.
uint32_t FragmentIndex::runAt(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

size_t FragmentIndex::slotOf(uint32_t run) const {
    const size_t mask = slots_.size() - 1;
    // Collisions step to the next slot and wrap through the mask. The loop ends because the table
    // always keeps empty slots.
    size_t at = (run * 0x9E3779B1u) & mask;
    while (slots_[at].count != 0 && slots_[at].run != run) at = (at + 1) & mask;
    return at;
}

void FragmentIndex::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    for (const Slot& s : old)
        if (s.count != 0) slots_[slotOf(s.run)] = s;
}

FragmentIndex::FragmentIndex(const std::vector<std::string>& names) : names_(names) {
    slots_.resize(std::bit_ceil(names.size() * 2 + 16));
    // First pass: how many names hold each run.
    size_t total = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const auto tag = static_cast<uint32_t>(i + 1);
        for (size_t at = 0; at + kRun <= name.size(); ++at) {
            const uint32_t run = runAt(name.data() + at);
            Slot* s = &slots_[slotOf(run)];
            if (s->count == 0) {
                // Checked before the insert: with 32 slots, the 17th distinct run gives 34 > 32
                // and doubles the table. Growing moves the slots, so the old pointer is dead and
                // the run is looked up again.
                if (2 * (used_ + 1) > slots_.size()) {
                    grow();
                    s = &slots_[slotOf(run)];
                }
                ++used_;
                s->run = run;
            }
            if (s->last != tag) {
                s->last = tag;
                ++s->count;
                ++total;
            }
        }
    }
    uint32_t begin = 0;
    for (Slot& s : slots_) {
        // Running sum of the counts: counts 2, 0, 3 give begins 0, 2, 2.
        s.begin = begin;
        begin += s.count;
        s.last = 0;
    }
    // Second pass: the names, in order, behind each run (`last` now counts what is written).
    postings_.resize(total);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const auto tag = static_cast<uint32_t>(i);
        for (size_t at = 0; at + kRun <= name.size(); ++at) {
            Slot& s = slots_[slotOf(runAt(name.data() + at))];
            // Names are visited in ascending order, so a repeat can only match the entry written
            // last.
            if (s.last != 0 && postings_[s.begin + s.last - 1] == tag) continue;  // repeat in this name
            postings_[s.begin + s.last++] = tag;
        }
    }
}

std::optional<size_t> FragmentIndex::firstContaining(std::string_view fragment) const {
    if (fragment.size() < kRun) {
        for (size_t i = 0; i < names_.size(); ++i)
            if (names_[i].find(fragment) != std::string::npos) return i;
        return std::nullopt;
    }
    const Slot* rarest = nullptr;
    for (size_t at = 0; at + kRun <= fragment.size(); ++at) {
        const Slot& s = slots_[slotOf(runAt(fragment.data() + at))];
        if (s.count == 0) return std::nullopt;  // no name holds this run
        if (!rarest || s.count < rarest->count) rarest = &s;
    }
    // Postings ascend, so the first confirmed hit is also the earliest name in the list.
    for (uint32_t k = 0; k < rarest->count; ++k) {
        const uint32_t i = postings_[rarest->begin + k];
        if (names_[i].find(fragment) != std::string::npos) return i;
    }
    return std::nullopt;
}

}  // namespace engine
