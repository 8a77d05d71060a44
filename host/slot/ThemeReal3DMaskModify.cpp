// Writes the two mask edges into every listed material.
#include "host/slot/ThemeReal3DMaskModify.h"

#include "engine/core/Log.h"
#include "luabind/Declare.h"

// Copies the world positions of two marker transforms into the materials of a list, under the same
// two property names that the shadow component reads. Nothing is written unless both markers are
// set.
void ThemeReal3DMaskModify::ModifyMaterialInfo() {
    engine::Transform* up = _WorldPosMaskPosUp.get();
    engine::Transform* down = _WorldPosMaskPosDown.get();
    if (!up || !down) {
        engine::Log::error("ThemeReal3DMaskModify: _WorldPosMaskPosUp and _WorldPosMaskPosDown must both be set");
        return;
    }
    // The positions are taken at the moment of the call, so moving a marker later needs another
    // call.
    const glm::vec4 u(up->position(), 1), d(down->position(), 1);
    for (const auto& m : mOriMaterialList) {
        // Empty slots in the list are allowed and passed over.
        if (!m) continue;
        m->setVector("_WorldPosMaskPosUp", u);
        m->setVector("_WorldPosMaskPosDown", d);
    }
}

SLOT_DECLARE(ThemeReal3DMaskModify, "ThemeReal3DMaskModify") {
    c.base<engine::Component>()
        .field<&ThemeReal3DMaskModify::_WorldPosMaskPosUp>("_WorldPosMaskPosUp")
        .field<&ThemeReal3DMaskModify::_WorldPosMaskPosDown>("_WorldPosMaskPosDown")
        .field<&ThemeReal3DMaskModify::mOriMaterialList>("mOriMaterialList")
        .method<&ThemeReal3DMaskModify::ModifyMaterialInfo>("ModifyMaterialInfo");
}
