// A loaded scene: a name and its ordered root objects.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    const std::vector<SceneObject*>& roots() const { return rootView_; }

private:
    friend class World;
    friend class SceneObject;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<SceneObject*> rootView_;  // kept in step with roots_, one entry per change
    void rebuildView();
    void insertRoot(std::unique_ptr<SceneObject> object, int index);
    std::unique_ptr<SceneObject> removeRoot(SceneObject* object);
};

}  // namespace engine
