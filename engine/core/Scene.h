// A loaded scene: a name and its ordered root objects. A scene is an object so that a reference
// held after the scene was unloaded reads as none.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/OwnedList.h"

namespace engine {

class SceneObject;
class World;

enum class LoadSceneMode { Single = 0, Additive = 1 };

class Scene : public Object {
public:
    explicit Scene(std::string name, World* world = nullptr);
    ~Scene() override;
    const char* typeName() const override { return "Scene"; }
    const std::vector<SceneObject*>& roots() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }
    // False once unloaded (the reference then reads as none as well).
    bool isLoaded() const { return !destroyed(); }
    World* world() const { return world_; }

protected:
    // Destroying a scene unloads it from its world.
    void onDestroyRequested(bool immediate) override;

private:
    friend class World;
    friend class SceneObject;
    World* world_;
    OwnedList<SceneObject> roots_;
    void insertRoot(std::unique_ptr<SceneObject> object, int index);
    std::unique_ptr<SceneObject> removeRoot(SceneObject* object);
};

// What scene-loaded listeners hear.
struct SceneLoadEvent {
    Ref<Scene> scene;
    LoadSceneMode mode = LoadSceneMode::Single;
};

}  // namespace engine
