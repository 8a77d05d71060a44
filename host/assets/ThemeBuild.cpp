// Theme selection records for the content build.
#include "host/assets/ThemeBuild.h"
#include "luabind/Declare.h"

SLOT_EXPORT(BuildItem, "BuildItem") {
    c.constructor<>().field<&BuildItem::m_bSelect>("m_bSelect").field<&BuildItem::themeName>("themeName");
}

// Build data only; the lists are script properties.
SLOT_DECLARE(ThemeBuild, "ThemeBuild") {
    c.base<engine::Component>()
        .field<&ThemeBuild::m_BuildThemeClassicList>("m_BuildThemeClassicList")
        .field<&ThemeBuild::m_BuildThemeVideoList>("m_BuildThemeVideoList");
}
