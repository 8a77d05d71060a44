// Deep child search over the transform hierarchy.
#include "host/util/SceneObjectExtention.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "luabind/Declare.h"

engine::Transform* SceneObjectExtention::FindDeepChild(engine::Transform* aParent, std::string_view aName) {
    if (!aParent || aParent->destroyed()) return nullptr;
    if (auto* direct = aParent->find(aName)) return direct;
    const int n = aParent->childCount();
    for (int i = 0; i < n; ++i)
        if (auto* found = FindDeepChild(aParent->child(i), aName)) return found;
    return nullptr;
}

SLOT_EXPORT(SceneObjectExtention, "SceneObjectExtention") {
    c.staticFunction<&SceneObjectExtention::FindDeepChild>("FindDeepChild");
}

// As an extension method it is also callable on a transform: t:FindDeepChild("CurvePos").
SLOT_EXPORT(engine::Transform) {
    c.method("FindDeepChild", [](engine::Transform& self, std::string_view aName) {
        return SceneObjectExtention::FindDeepChild(&self, aName);
    });
}
