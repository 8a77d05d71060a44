// Scene root bookkeeping.
#include "engine/core/Scene.h"

#include "engine/scene/SceneObject.h"

namespace engine {

void Scene::rebuildView() {
    rootView_.clear();
    for (auto& r : roots_) rootView_.push_back(r.get());
}

}  // namespace engine
