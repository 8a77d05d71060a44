// Where a world's UI text labels find their fonts: a lookup (name, size, style → font) set by
// the host, asked again only when a label's name, size or style changes.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/World.h"

namespace engine {

class Font;
class Text;

// The font a UI text label names, at (or near) its size and style (FontStyle's numbers); none
// when there is no such font. Glyphs are scaled from the font's size to the label's.
using FontLookup = std::function<std::shared_ptr<Font>(const std::string& name, int size, int style)>;

class UiTextFonts : public System {
public:
    explicit UiTextFonts(World&) {}
    static UiTextFonts& of(World& world) { return world.ownedSystem<UiTextFonts>(); }

    void setLookup(FontLookup lookup);
    // The label's font; none (said once per label) when the lookup has none.
    Font* fontFor(const Text& t);

private:
    struct Entry {
        std::string name;
        int size = 0, style = 0;
        std::shared_ptr<Font> font;
        bool logged = false;
    };
    FontLookup lookup_;
    std::unordered_map<const Text*, Entry> fonts_;
};

}  // namespace engine
