// What a script holds for a text mesh's change event: Lua callbacks added and removed by
// function. It names the text mesh by reference, so a handle kept past the mesh fails cleanly.
#pragma once
#include "engine/core/Listener.h"
#include "engine/core/Object.h"
#include "engine/ui/UIEvent.h"

class CustomerTextMesh;

class CustomerTextMeshChangedEvent {
public:
    engine::Ref<CustomerTextMesh> owner;

    // Called after each rebuild; adding a function already added changes nothing.
    void add(const engine::Listener<engine::NoArg>& callback);
    // Removes the function if it was added; nothing otherwise.
    void remove(const engine::Listener<engine::NoArg>& callback);
    // The number of callbacks, the host's own included.
    int count() const;

private:
    CustomerTextMesh& mesh() const;
};
