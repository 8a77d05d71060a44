// Fonts for UI text labels, found by name among the open asset bundles.
#pragma once
#include <memory>
#include <string>

namespace engine {
class Font;
}

// The font asset "<name>.font.json" of the first open bundle (in name order) that holds one,
// loaded once per name; none while no open bundle has it. Size and style are the renderer's to
// scale: one asset serves every size.
std::shared_ptr<engine::Font> FindBundleFont(const std::string& name);
