// Fonts for UI text labels, found by name among the open asset bundles.
#pragma once
#include <memory>
#include <string>

#include "engine/text/TextStyle.h"

namespace engine {
class Font;
}

class BundleFonts {
public:
    // The font asset "<name>.font.json" of the first open bundle (in name order) that holds
    // one, loaded once per name; none while no open bundle has it. One asset serves every size
    // and style: labels scale its glyphs.
    static std::shared_ptr<engine::Font> Find(const std::string& name, int size = 0,
                                              engine::FontStyle style = engine::FontStyle::Normal);
};
