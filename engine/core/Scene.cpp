// Scene root bookkeeping.
#include "engine/core/Scene.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Keeps a scene's root objects in order and routes a request to destroy the scene through its
// world. The world may refuse the unload, in which case the scene is not marked destroyed here and
// a warning is logged; a scene without a world marks itself directly.
Scene::Scene(std::string name, World* world) : world_(world) { setName(std::move(name)); }
Scene::~Scene() = default;

void Scene::onDestroyRequested(bool /*immediate*/) {
    if (!world_) return markDestroyed();
    if (world_->unloadScene(*this)) return;
    Log::warning("engine: scene '" + name() + "' stays loaded: a world keeps at least one scene");
}

const std::vector<SceneObject*>& Scene::roots() const { return roots_.view(); }

// A negative index appends; otherwise the object goes in at that position.
void Scene::insertRoot(std::unique_ptr<SceneObject> object, int index) {
    if (index < 0) roots_.push_back(std::move(object));
    else roots_.insert(static_cast<size_t>(index), std::move(object));
}

std::unique_ptr<SceneObject> Scene::removeRoot(SceneObject* object) { return roots_.remove(object); }

}  // namespace engine
