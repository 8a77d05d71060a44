// Finds the first name, in list order, that contains a fragment, without walking the list:
// every 4-byte run of every name points at the names holding it (in order), so a lookup checks
// only the names of the fragment's rarest run and stops at the first that really contains it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    static uint32_t runAt(const char* p);
    const std::vector<std::string>& names_;
    std::unordered_map<uint32_t, std::vector<uint32_t>> postings_;  // run -> names holding it, ascending
};

}  // namespace engine
