// Where UI text labels find the fonts they name: a system of their world. The host joins one
// that searches the open asset bundles when it starts; a test joins its own.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/text/TextStyle.h"

namespace engine {

class Font;

class FontLookup : public System {
public:
    // The font named, at (or near) a size and style; none when there is no such font. Labels
    // scale its glyphs from its size to theirs.
    using Find = std::function<std::shared_ptr<Font>(const std::string& name, int size, FontStyle style)>;
    // Joins `world` (when given) until destroyed.
    FontLookup(World* world, Find find);
    ~FontLookup() override;
    FontLookup(const FontLookup&) = delete;
    FontLookup& operator=(const FontLookup&) = delete;

    std::shared_ptr<Font> find(const std::string& name, int size, FontStyle style) const;

private:
    World* world_;
    Find find_;
};

}  // namespace engine
