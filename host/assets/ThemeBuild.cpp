// Theme selection records for the content build.
#include "host/assets/ThemeBuild.h"
#include "luabind/Luabind.h"

const engine::ClassInfo& ThemeBuild::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<ThemeBuild>("ThemeBuild").base<engine::Component>().done();
    return c;
}

void ExportThemeBuild(luabind::Exporter& ex) {
    ex.cls<BuildItem>("BuildItem")
        .constructor<>()
        .field<&BuildItem::m_bSelect>("m_bSelect")
        .field<&BuildItem::themeName>("themeName");
    ex.cls<ThemeBuild>()
        .base<engine::Component>()
        .property("m_BuildThemeClassicList", [](const ThemeBuild& t) { return t.m_BuildThemeClassicList; },
                  [](ThemeBuild& t, std::vector<BuildItem> v) { t.m_BuildThemeClassicList = std::move(v); })
        .property("m_BuildThemeVideoList", [](const ThemeBuild& t) { return t.m_BuildThemeVideoList; },
                  [](ThemeBuild& t, std::vector<BuildItem> v) { t.m_BuildThemeVideoList = std::move(v); });
}
