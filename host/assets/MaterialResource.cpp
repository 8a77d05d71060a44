// Shader and texture lists for the scripts.
#include "host/assets/MaterialResource.h"

const engine::ClassInfo& MaterialResource::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<MaterialResource>("MaterialResource").base<engine::Component>().done();
    return c;
}
