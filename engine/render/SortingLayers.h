// The sorting-layer table: layer names in drawing order, "Default" first. A renderer's layer id
// is its place in the table, so a lower id draws first within a render queue.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
public:
    SortingLayers() : names_{"Default"} {}
    // {"layers": ["Default", "Background", ...]}: names unique and not empty, "Default" first.
    // False (and `error` naming the source and what is wrong) leaves the table as it was.
    bool parse(std::string_view json, std::string_view sourceName, std::string* error);
    bool set(std::vector<std::string> names, std::string* error);

    // The id of a name, or -1.
    int idOf(std::string_view name) const;
    bool hasId(int id) const { return id >= 0 && size_t(id) < names_.size(); }
    const std::string& nameOf(int id) const { return names_[size_t(id)]; }
    const std::vector<std::string>& names() const { return names_; }
    // "Default, Background, ..." for error messages.
    std::string list() const;

private:
    std::vector<std::string> names_;
};

}  // namespace engine
