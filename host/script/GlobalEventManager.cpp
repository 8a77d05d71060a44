// GlobalEventManager's declaration for the scripts.
#include "host/script/GlobalEventManager.h"

#include "host/script/EventManagerDecl.h"

// Exposes the process-wide event table to scripts: declareEventManagerOps binds the shared
// operations, while the instance, the membership test and the inner manager are bound here.
SLOT_EXPORT(GlobalEventManager, "GlobalEventManager") {
    c.staticProperty("Instance", [] { return &GlobalEventManager::Instance(); });
    declareEventManagerOps(c);
    c.method<&GlobalEventManager::orContainListenFunc>("orContainListenFunc")
        .params({"eventId", "func"})
        .readonly("mEventManager", [](GlobalEventManager& m) { return &m.mEventManager; });
}
