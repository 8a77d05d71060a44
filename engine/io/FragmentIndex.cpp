// The run postings behind fragment lookups in bundles.
#include "engine/io/FragmentIndex.h"

#include <cstring>

namespace engine {

uint32_t FragmentIndex::runAt(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

FragmentIndex::FragmentIndex(const std::vector<std::string>& names) : names_(names) {
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        for (size_t at = 0; at + kRun <= name.size(); ++at) {
            auto& list = postings_[runAt(name.data() + at)];
            // Names are walked in order, so a repeat within one name is always at the back.
            if (list.empty() || list.back() != i) list.push_back(static_cast<uint32_t>(i));
        }
    }
}

std::optional<size_t> FragmentIndex::firstContaining(std::string_view fragment) const {
    if (fragment.size() < kRun) {
        for (size_t i = 0; i < names_.size(); ++i)
            if (names_[i].find(fragment) != std::string::npos) return i;
        return std::nullopt;
    }
    const std::vector<uint32_t>* rarest = nullptr;
    for (size_t at = 0; at + kRun <= fragment.size(); ++at) {
        auto it = postings_.find(runAt(fragment.data() + at));
        if (it == postings_.end()) return std::nullopt;  // no name holds this run
        if (!rarest || it->second.size() < rarest->size()) rarest = &it->second;
    }
    for (uint32_t i : *rarest)
        if (names_[i].find(fragment) != std::string::npos) return i;
    return std::nullopt;
}

}  // namespace engine
