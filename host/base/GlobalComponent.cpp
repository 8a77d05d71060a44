// GlobalComponent's declaration.
#include "host/base/GlobalComponent.h"

#include "luabind/Declare.h"

SLOT_DECLARE(GlobalComponent, "GlobalComponent") {
    c.base<engine::Component>()
        .staticProperty("Instance", [] { return GlobalComponent::Instance(); })
        .staticProperty("readOnlyInstance", [] { return GlobalComponent::readOnlyInstance(); });
}
