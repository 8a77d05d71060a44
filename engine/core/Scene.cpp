// Scene root bookkeeping.
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/SceneObject.h"

namespace engine {

Scene::Scene(std::string name, World* world) : world_(world) { setName(std::move(name)); }
Scene::~Scene() = default;

void Scene::onDestroyRequested(bool /*immediate*/) {
    if (!world_) return markDestroyed();
    if (world_->unloadScene(*this)) return;
    Log::warning("engine: scene '" + name() + "' stays loaded: a world keeps at least one scene");
}

void Scene::rebuildView() {
    rootView_.clear();
    for (auto& r : roots_) rootView_.push_back(r.get());
}

void Scene::insertRoot(std::unique_ptr<SceneObject> object, int index) {
    SceneObject* raw = object.get();
    if (index < 0 || index >= static_cast<int>(roots_.size())) {
        roots_.push_back(std::move(object));
        rootView_.push_back(raw);
        return;
    }
    roots_.insert(roots_.begin() + index, std::move(object));
    rootView_.insert(rootView_.begin() + index, raw);
}

std::unique_ptr<SceneObject> Scene::removeRoot(SceneObject* object) {
    // From the back: the newest roots are the ones most often removed again.
    auto it = std::find(rootView_.rbegin(), rootView_.rend(), object);
    if (it == rootView_.rend()) return nullptr;
    const auto index = static_cast<size_t>(rootView_.rend() - it - 1);
    auto owned = std::move(roots_[index]);
    roots_.erase(roots_.begin() + static_cast<std::ptrdiff_t>(index));
    rootView_.erase(rootView_.begin() + static_cast<std::ptrdiff_t>(index));
    return owned;
}

}  // namespace engine
