// The script's side of CustomerTextMesh.mProperityChangedEvent, and its declaration.
#include "host/text/CustomerTextMeshChangedEvent.h"

#include <stdexcept>

#include "host/text/CustomerTextMesh.h"
#include "luabind/Declare.h"

// Passes a script's add, remove and count on to the event list inside the text mesh, each call
// going through mesh(), which throws once the owner is gone.
CustomerTextMesh& CustomerTextMeshChangedEvent::mesh() const {
    if (!owner) throw std::runtime_error("the text mesh of this event is destroyed");
    return *owner;
}

// The lambda holds its own copy of the callback, and the identity passed beside it lets the list
// recognise a duplicate.
void CustomerTextMeshChangedEvent::add(const engine::Listener<engine::NoArg>& callback) {
    CustomerTextMesh& m = mesh();
    if (!callback) throw std::runtime_error("add: a function is needed");
    m.mProperityChangedEvent.add([callback] { callback(engine::NoArg{}); }, callback.identity());
}

void CustomerTextMeshChangedEvent::remove(const engine::Listener<engine::NoArg>& callback) {
    CustomerTextMesh& m = mesh();
    // Host entries carry an empty identity, so an empty callback must not reach the removal by
    // identity.
    if (callback) m.mProperityChangedEvent.remove(callback.identity());
}

int CustomerTextMeshChangedEvent::count() const { return int(mesh().mProperityChangedEvent.list.size()); }

SLOT_EXPORT(CustomerTextMeshChangedEvent, "CustomerTextMeshChangedEvent") {
    c.method<&CustomerTextMeshChangedEvent::add>("add")
        .params({"callback: fun()"})
        .method<&CustomerTextMeshChangedEvent::remove>("remove")
        .params({"callback: fun()"})
        .readonly("count", &CustomerTextMeshChangedEvent::count);
}
