// One named, active copy of the model per skin material.
#include "host/slot/ThemeReal3DModelChangeSkin.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "luabind/Declare.h"

namespace Spinfair {

// Instantiates the model once for each entry of the skin list, names the copy after the material
// and gives that material to its mesh renderers. Each run adds a new set of copies beside those
// already made.
void ThemeReal3DModelChangeSkin::Execute() {
    if (!model) {
        // A missing model is reported only when there are skins to apply.
        if (!mSkinMaterialList.empty()) engine::Log::error("ThemeReal3DModelChangeSkin: model is not set");
        return;
    }
    for (const auto& material : mSkinMaterialList) {
        engine::SceneObject* copy = model->Instantiate(*world());
        // An empty list entry still produces a copy, with an empty name.
        copy->setName(material ? material->name() : std::string());
        copy->setActive(true);
        for (engine::MeshRenderer* r : copy->getComponentsInChildren<engine::MeshRenderer>(true)) r->setSharedMaterial(material);
    }
}

SLOT_DECLARE(ThemeReal3DModelChangeSkin, "ThemeReal3DModelChangeSkin", "Spinfair") {
    c.base<engine::Component>()
        .field<&ThemeReal3DModelChangeSkin::model>("model")
        .field<&ThemeReal3DModelChangeSkin::mSkinMaterialList>("mSkinMaterialList")
        .method<&ThemeReal3DModelChangeSkin::Execute>("Execute");
}

}  // namespace Spinfair
