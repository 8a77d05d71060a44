// The non-generic EventManager's declaration for the scripts (Host.EventManager()).
#include "host/script/EventManager.h"

#include "host/script/EventManagerDecl.h"

SLOT_EXPORT(EventManager<>, "EventManager") {
    c.constructor<>();
    declareEventManagerOps(c);
    c.method<&EventManager<>::orContainListenFunc>("orContainListenFunc");
}
