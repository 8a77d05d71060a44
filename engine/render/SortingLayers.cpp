// Reading and looking up the sorting-layer table.
#include "engine/render/SortingLayers.h"

#include <rapidjson/document.h>

namespace engine {

// Keeps the list of layer names in which a name's index is its id. parse turns JSON into a list of
// names and hands it to set, which checks the whole list before storing it, so a failure on either
// path leaves the old table in place. Since set demands "Default" at index 0, the table is not
// empty and "Default" has id 0.
bool SortingLayers::set(std::vector<std::string> names, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    if (names.empty() || names[0] != "Default") return fail("the first layer must be \"Default\"");
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) return fail("layer " + std::to_string(i) + " has no name");
        for (size_t k = 0; k < i; ++k)
            if (names[k] == names[i]) return fail("layer '" + names[i] + "' is listed twice");
    }
    names_ = std::move(names);
    return true;
}

bool SortingLayers::parse(std::string_view json, std::string_view sourceName, std::string* error) {
    std::string why;
    auto fail = [&](const std::string& what) {
        if (error) *error = "sorting layers '" + std::string(sourceName) + "': " + what;
        return false;
    };
    rapidjson::Document doc;
    // The iterative parser keeps deep nesting off the call stack. The length is passed because a
    // string_view need not end in a null.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) return fail("not a JSON object");
    const auto layers = doc.FindMember("layers");
    if (layers == doc.MemberEnd() || !layers->value.IsArray()) return fail("layers: must be an array of names");
    std::vector<std::string> names;
    for (const auto& n : layers->value.GetArray()) {
        if (!n.IsString()) return fail("layers: must be an array of names");
        names.emplace_back(n.GetString(), n.GetStringLength());
    }
    // set reports into `why` rather than `error`, so that fail can put the source name in front.
    if (!set(std::move(names), &why)) return fail("layers: " + why);
    return true;
}

int SortingLayers::idOf(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return int(i);
    return -1;
}

std::string SortingLayers::list() const {
    std::string s;
    for (const std::string& n : names_) s += (s.empty() ? "" : ", ") + n;
    return s;
}

}  // namespace engine
