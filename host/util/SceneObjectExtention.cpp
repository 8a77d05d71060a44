// Deep child search over the transform hierarchy.
#include "host/util/SceneObjectExtention.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

engine::Transform* SceneObjectExtention::FindDeepChild(engine::Transform* aParent, std::string_view aName) {
    if (!aParent || aParent->destroyed()) return nullptr;
    if (auto* direct = aParent->find(aName)) return direct;
    const int n = aParent->childCount();
    for (int i = 0; i < n; ++i)
        if (auto* found = FindDeepChild(aParent->child(i), aName)) return found;
    return nullptr;
}
