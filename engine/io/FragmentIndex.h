// Finds the first name, in list order, that contains a fragment, without walking the list:
// every 4-byte run of every name points at the names holding it (in order), so a lookup checks
// only the names of the fragment's rarest run and stops at the first that really contains it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FragmentIndex {
public:
    // Indexes `names`, which must outlive the index unchanged.
    explicit FragmentIndex(const std::vector<std::string>& names);

    // Position of the first name that contains `fragment` (compared as bytes), or none.
    // Fragments shorter than a run are answered by a scan.
    std::optional<size_t> firstContaining(std::string_view fragment) const;

private:
    static constexpr size_t kRun = 4;
    // One run's postings: `count` names from `begin` in postings_. A flat table, so that a
    // probe of a large index costs one cache miss rather than a bucket, a node and a vector.
    struct Slot {
        uint32_t run = 0;
        uint32_t count = 0;  // 0: empty slot
        uint32_t begin = 0;
        uint32_t last = 0;   // while building: 1 + the last name counted, so a name counts once
    };
    static uint32_t runAt(const char* p);
    size_t slotOf(uint32_t run) const;  // the run's slot, or the empty one where it would go
    void grow();
    const std::vector<std::string>& names_;
    std::vector<Slot> slots_;       // a power of two long, at most half full
    size_t used_ = 0;
    std::vector<uint32_t> postings_;  // names per run, ascending, run after run
};

}  // namespace engine
