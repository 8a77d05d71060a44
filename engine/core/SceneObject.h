// Scene objects: named nodes of the scene hierarchy that carry a transform and components.
// A scene object owns its children and its components.
#pragma once
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/OwnedList.h"

namespace engine {

class ClassInfo;
class Scene;
class Transform;
class World;

class SceneObject : public Object {
public:
    // Use World::createObject or SceneObject::create.
    explicit SceneObject(World& world, std::string name);
    ~SceneObject() override;

    // A new object at the root of the world's active scene, or under `parent`.
    static SceneObject* create(World& world, std::string name, SceneObject* parent = nullptr);

    const char* typeName() const override { return "SceneObject"; }
    World& world() const { return *world_; }
    Scene* scene() const;
    Transform* transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_.view(); }
    // Moves this object under `parent` (none: to the root of its scene). With
    // worldPositionStays the world placement is kept as closely as the new parent allows.
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // Looks up a descendant by a relative path of names, "a/b/c".
    SceneObject* find(std::string_view path) const;
    // Keeps this root object alive across scene loads.
    void dontDestroyOnLoad();

    // Components, in the order added (the transform first).
    const std::vector<Component*>& components() const { return componentView_; }
    template <class T, class... Args>
    T* addComponent(Args&&... args);
    Component* addComponent(const ClassInfo& info);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    // Visits this object and its descendants in hierarchy order (pre-order, children in order).
    template <class F>
    void visit(F&& f, bool includeInactive = true);

    // Called by World: the scene that holds this root object.
    void setSceneInternal(Scene* scene) { scene_ = scene; }

protected:
    void onDestroyRequested(bool immediate) override;

private:
    friend class World;
    friend class Component;
    template <class>
    friend class OwnedList;
    Component* attach(std::unique_ptr<Component> component, uint32_t hookMask);
    void removeComponentInternal(Component* component);
    // Settles activeInHierarchy for the subtree, then runs the hooks of the objects whose state
    // changed, so no hook sees a descendant that is about to change.
    void propagateActive();
    bool settleActive();
    void runActiveHooks();
    void runDestroyTree();
    std::unique_ptr<SceneObject> detachChild(SceneObject* child);
    void rebuildComponentView();

    World* world_;
    Scene* scene_ = nullptr;  // only roots keep this current; children ask their root
    SceneObject* parent_ = nullptr;
    OwnedList<SceneObject> children_;
    size_t listSlot_ = 0;  // place in the list that owns it (its parent's children or its scene's roots)
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Component*> componentView_;
    Transform* transform_ = nullptr;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool activeHooksDue_ = false;  // state settled, its components' hooks not yet run
};

template <class T, class... Args>
T* SceneObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c), hookMaskOf<T>());
    return raw;
}

template <class T>
T* SceneObject::getComponent() const {
    for (auto* c : componentView_)
        if (auto* t = dynamic_cast<T*>(c); t && !c->destroyed()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (auto* c : componentView_)
        if (auto* t = dynamic_cast<T*>(c); t && !c->destroyed()) out.push_back(t);
    return out;
}

namespace detail {
// Walks a copy of `list`, as the calls may change it (a visitor reparents, an enable hook adds
// a component): on the stack for the usual few, else in a buffer of this thread that nested
// walks stack up in, grown to the widest nesting once and then reused.
template <class T, class F>
void forEachSnapshot(const std::vector<T*>& list, F&& f) {
    const size_t n = list.size();
    constexpr size_t kInline = 16;
    if (n <= kInline) {
        std::array<T*, kInline> small;
        std::copy(list.begin(), list.end(), small.begin());
        for (size_t i = 0; i < n; ++i) f(small[i]);
        return;
    }
    thread_local std::vector<T*> stack;
    const size_t base = stack.size();
    struct Pop {  // back to where it was however the walk ends (a call may throw)
        std::vector<T*>& s;
        size_t to;
        ~Pop() { s.resize(to); }
    } pop{stack, base};
    stack.insert(stack.end(), list.begin(), list.end());
    // By index: a nested walk may grow (and move) the buffer.
    for (size_t i = 0; i < n; ++i) f(stack[base + i]);
}
}  // namespace detail

template <class F>
void SceneObject::visit(F&& f, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return;
    f(*this);
    detail::forEachSnapshot(children_.view(), [&](SceneObject* c) { c->visit(f, includeInactive); });
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    const_cast<SceneObject*>(this)->visit(
        [&](SceneObject& o) {
            if (!found && (includeInactive || o.activeInHierarchy())) found = o.getComponent<T>();
        },
        true);
    return found;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<SceneObject*>(this)->visit(
        [&](SceneObject& o) {
            if (includeInactive || o.activeInHierarchy())
                for (auto* t : o.getComponents<T>()) out.push_back(t);
        },
        true);
    return out;
}

template <class T>
T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

}  // namespace engine
