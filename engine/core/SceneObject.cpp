// The scene hierarchy: parenting, activation, lookup by path, components and destruction.
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

// Builds and rearranges the object tree, in which ownership travels as a unique_ptr between a
// parent's child list, the world's roots and the world's burial. Moving or destroying an object
// therefore first takes it out of the list that owns it. A parentless object relies on scene_, and
// the others climb to their root to find the scene. componentView_ mirrors components_ as raw
// pointers, so the two change together, with the transform placed first here. Activation settles
// the flags of a whole subtree before component hooks run.
SceneObject::SceneObject(World& world, std::string name) : world_(&world) {
    setName(std::move(name));
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->owner_ = this;
    components_.push_back(std::move(t));
    componentView_.push_back(transform_);
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::create(World& world, std::string name, SceneObject* parent) {
    return world.createObject(std::move(name), parent);
}

Scene* SceneObject::scene() const {
    const SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->scene_;
}


void SceneObject::rebuildComponentView() {
    componentView_.clear();
    for (auto& c : components_) componentView_.push_back(c.get());
}

Component* SceneObject::attach(std::unique_ptr<Component> component, uint32_t hookMask) {
    if (destroyed()) {
        Log::error("engine: cannot add a component to the destroyed object '" + name() + "'");
        return nullptr;
    }
    Component* raw = component.get();
    raw->owner_ = this;
    raw->hookMask_ = hookMask;
    // The component is in both lists, with owner and hook mask set, before refreshActive, so
    // anything that call triggers can already find it on this object.
    components_.push_back(std::move(component));
    componentView_.push_back(raw);
    world_->noteComponentAdded();
    raw->refreshActive();
    return raw;
}

Component* SceneObject::addComponent(const ClassInfo& info) {
    if (!info.isComponent || !info.createComponent) {
        Log::error("engine: '" + info.fullName() + "' is not a component type that can be added");
        return nullptr;
    }
    return attach(info.createComponent(), info.hookMask);
}

void SceneObject::removeComponentInternal(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const std::unique_ptr<Component>& c) { return c.get() == component; });
    if (it == components_.end()) return;
    // Ownership passes to the world before the erase, which then removes only an empty slot. The
    // component is not freed here, where one of its own calls may still be running.
    world_->bury(std::move(*it));
    components_.erase(it);
    rebuildComponentView();
}

void SceneObject::setActive(bool active) {
    // Only the object's own switch is compared. Under an inactive parent the switch still flips,
    // but the effective state stays off and no hooks become due.
    if (activeSelf_ == active || destroyed()) return;
    activeSelf_ = active;
    propagateActive();
}

void SceneObject::propagateActive() {
    if (settleActive()) runActiveHooks();
}

bool SceneObject::settleActive() {
    const bool want = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    // Unchanged, but settled by an outer switch whose hooks have not reached it yet (a hook
    // moved it out of that subtree): its hooks run from here.
    if (want == activeInHierarchy_) return activeHooksDue_;
    activeInHierarchy_ = want;
    activeHooksDue_ = true;
    // A child that is switched off itself already matches and returns at once, so the descent ends
    // there: the objects below it were inactive before and remain so.
    for (SceneObject* k : children_.view())
        if (!k->destroyed()) k->settleActive();
    return true;
}

// Parents before children, each component's in order. A hook may switch, move or destroy
// objects of the subtree: those it switched ran their own hooks already and are no longer due.
void SceneObject::runActiveHooks() {
    if (!activeHooksDue_) return;
    // Cleared before the hooks run, so a hook that re-enters this object does not run the same
    // round twice.
    activeHooksDue_ = false;
    detail::forEachSnapshot(componentView_, [](Component* c) {
        if (!c->destroyed()) c->refreshActive();
    });
    detail::forEachSnapshot(children_.view(), [](SceneObject* k) {
        if (!k->destroyed()) k->runActiveHooks();
    });
}

int SceneObject::siblingIndex() const {
    const OwnedList<SceneObject>* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    const int i = list ? list->indexOf(this) : -1;
    return i < 0 ? 0 : i;
}

void SceneObject::setSiblingIndex(int index) {
    OwnedList<SceneObject>* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return;
    auto self = list->remove(this);
    if (!self) return;
    // The object has already left the list, so the size is one less than before. Among three
    // siblings, index 5 is clamped to 2, which puts it last.
    list->insert(static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list->size()))), std::move(self));
}

std::unique_ptr<SceneObject> SceneObject::detachChild(SceneObject* child) { return children_.remove(child); }

void SceneObject::setParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    // Climbs from the new parent to its root; meeting this object on the way would mean a cycle
    // that owns itself.
    for (auto* p = newParent; p; p = p->parent_)
        if (p == this) {
            Log::warning("engine: cannot parent '" + name() + "' under its own descendant '" + newParent->name() + "'");
            return;
        }
    // World placement and home scene are read before detaching, since both depend on the chain of
    // parents that is about to change.
    glm::vec3 worldPos = transform_->position();
    glm::quat worldRot = transform_->rotation();
    glm::vec3 worldScale = transform_->lossyScale();
    Scene* homeScene = scene();

    std::unique_ptr<SceneObject> self = parent_ ? parent_->detachChild(this) : world_->releaseRoot(this);
    if (!self) return;
    parent_ = newParent;
    if (newParent) {
        scene_ = nullptr;
        newParent->children_.push_back(std::move(self));
    } else {
        world_->adoptRoot(std::move(self), homeScene ? homeScene : &world_->activeScene());
    }
    if (worldPositionStays) {
        Transform* pt = newParent ? newParent->transform() : nullptr;
        glm::vec3 ps = pt ? pt->lossyScale() : glm::vec3(1.0f);
        glm::vec3 s = worldScale;
        // Divides out the parent's scale: a world scale of 6 under a parent scale of 2 gives a
        // local 3. A zero parent scale cannot be divided out, so the world value is used as it is.
        for (int i = 0; i < 3; ++i) s[i] = ps[i] != 0 ? worldScale[i] / ps[i] : worldScale[i];
        transform_->setLocalScale(s);
        transform_->setRotation(worldRot);
        transform_->setPosition(worldPos);
    } else {
        // The local values stay the same, but the world placement derived from them now goes
        // through another parent.
        transform_->markDirty();
    }
    propagateActive();
    // Iterates over a copy because onParentChanged may add or remove components.
    auto comps = componentView_;
    for (auto* c : comps)
        if (c->isActiveAndEnabled()) c->onParentChanged();
}

// Empty parts are skipped, so "a//b" equals "a/b", and ".." climbs to the parent. Among children
// of the same name the first live one is taken, with no return to a later one if the rest of the
// path fails. A path that ends at this object, such as "" or "a/..", gives null.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        if (part == "..") next = at->parent_;
        else
            for (auto* c : at->children_.view())
                if (!c->destroyed() && c->name() == part) { next = c; break; }
        at = next;
    }
    return at == this ? nullptr : const_cast<SceneObject*>(at);
}

void SceneObject::dontDestroyOnLoad() {
    if (parent_) {
        Log::warning("engine: dontDestroyOnLoad only works for root objects; '" + name() + "' has a parent");
        return;
    }
    if (scene_ == &world_->keptScene()) return;
    auto self = world_->releaseRoot(this);
    if (self) world_->adoptRoot(std::move(self), &world_->keptScene());
}

// Children go before their parent and the transform after the other components, so their destroy
// hooks can still use it. The lists are copied because those hooks may change them.
void SceneObject::runDestroyTree() {
    if (destroyed()) return;
    auto kids = children_.view();
    for (auto* k : kids) k->runDestroyTree();
    auto comps = componentView_;
    for (auto* c : comps)
        if (c != transform_) c->runDestroy();
    transform_->runDestroy();
    markDestroyed();
}

void SceneObject::onDestroyRequested(bool /*immediate*/) {
    // The tree is torn down while still attached, so hooks can still reach the parent. The
    // children stay in their owner's list and are buried along with it as one subtree.
    runDestroyTree();
    std::unique_ptr<SceneObject> self = parent_ ? parent_->detachChild(this) : world_->releaseRoot(this);
    if (self) world_->bury(std::move(self));
}

}  // namespace engine
