// Theme selection records for the content build.
#include "host/assets/ThemeBuild.h"

const engine::ClassInfo& ThemeBuild::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<ThemeBuild>("ThemeBuild").base<engine::Component>().done();
    return c;
}
