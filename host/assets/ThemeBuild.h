// Build data only: which classic-slot and video-slot themes the content build packs.
#pragma once
#include <string>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

struct BuildItem {
    bool m_bSelect = false;
    std::string themeName;
};

class ThemeBuild : public engine::Component {
    SLOT_CLASS(ThemeBuild)
public:
    std::vector<BuildItem> m_BuildThemeClassicList;
    std::vector<BuildItem> m_BuildThemeVideoList;
};
