// Registration of GlobalComponent.
#include "host/script/GlobalComponent.h"

const engine::ClassInfo& GlobalComponent::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<GlobalComponent>("GlobalComponent").base<engine::Component>().done();
    return c;
}
