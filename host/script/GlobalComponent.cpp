// GlobalComponent's declaration.
#include "host/script/GlobalComponent.h"

#include "luabind/Declare.h"

// Exposes the singleton to scripts through two static properties, each asking the class again at
// every read.
SLOT_DECLARE(GlobalComponent, "GlobalComponent") {
    c.base<engine::Component>()
        .staticProperty("Instance", [] { return GlobalComponent::Instance(); })
        .staticProperty("readOnlyInstance", [] { return GlobalComponent::readOnlyInstance(); });
}
