// World::instantiate: the engine's copy of a scene object. The copy is built inactive, its
// components get the original's registered field values (references into the original tree
// point into the copy), and only then is it activated, so its hooks see a finished object.
#include <stdexcept>
#include <unordered_map>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Copies a scene object tree in two passes that share one plan. The first creates the objects and
// components and records each original with its copy; the second goes through the recorded
// component pairs, copies their fields and redirects references through the same map. Fields have
// to wait for the whole tree, since a reference may point at something created later. The new root
// stays inactive until both passes are done.
struct CopyPlan {
    std::unordered_map<const Object*, Object*> map;  // original → copy
    std::vector<std::pair<const Component*, Component*>> components;
};

void copyTree(World& world, const SceneObject& original, SceneObject* copy, CopyPlan& plan) {
    plan.map[&original] = copy;
    plan.map[original.transform()] = copy->transform();
    copy->setTag(original.tag());
    copy->setLayer(original.layer());
    copy->transform()->setLocalPosition(original.transform()->localPosition());
    copy->transform()->setLocalRotation(original.transform()->localRotation());
    copy->transform()->setLocalScale(original.transform()->localScale());
    for (Component* c : original.components()) {
        // The copy already has a transform of its own, set above, so none is added.
        if (c == original.transform() || !isAlive(c)) continue;
        const ClassInfo* info = c->classInfo();
        if (!info || !info->createComponent) {
            Log::warning(std::string("engine: instantiate skips component '") + c->typeName() + "' of '" +
                         original.name() + "': its class is not registered");
            continue;
        }
        Component* made = copy->addComponent(*info);
        if (!made) continue;
        made->setEnabled(c->enabled());
        plan.map[c] = made;
        plan.components.emplace_back(c, made);
    }
    for (SceneObject* child : original.children()) {
        if (!isAlive(child)) continue;
        SceneObject* childCopy = world.createObject(child->name(), copy);
        // The child takes its own flag at once; the inactive root above it still keeps it inactive
        // in the hierarchy.
        childCopy->setActive(child->activeSelf());
        copyTree(world, *child, childCopy, plan);
    }
}

// Climbs from the component's class through its bases, so inherited fields are copied too. A
// refused field is logged and the rest still go across.
void copyFields(const ClassInfo* info, const Component& from, Component& to, const CopyPlan& plan) {
    for (; info; info = info->base) {
        for (const FieldInfo& f : info->fields) {
            if (!f.copied || !f.get || !f.set) continue;
            Value v = f.get(from);
            if (auto* ref = std::get_if<Ref<Object>>(&v)) {
                // A target with no entry, such as an object outside the tree or none at all, stays
                // as it is.
                auto it = plan.map.find(ref->get());
                if (it != plan.map.end()) v = Ref<Object>(it->second);
            }
            std::string why;
            bool set = false;
            try {
                set = f.set(to, v);
            } catch (const std::invalid_argument& e) {  // a value the class checks itself (a layer another world lacks)
                why = std::string(": ") + e.what();
            }
            if (!set) Log::warning("engine: instantiate could not copy field '" + f.name + "' of '" + info->fullName() + "'" + why);
        }
    }
}

}  // namespace

SceneObject* World::instantiate(const SceneObject& original, SceneObject* parent, bool worldPositionStays) {
    if (!isAlive(&original)) {
        Log::error("engine: instantiate of a destroyed scene object");
        return nullptr;
    }
    SceneObject* copy = createObject(original.name(), parent);
    copy->setActive(false);
    CopyPlan plan;
    copyTree(*this, original, copy, plan);
    // copyTree wrote local values: under an unrotated, unscaled parent at x 10, a local x of 2
    // would land at 12. Writing the world values afterwards puts the copy where the original
    // stands.
    if (worldPositionStays) {
        copy->transform()->setPosition(original.transform()->position());
        copy->transform()->setRotation(original.transform()->rotation());
    }
    for (auto& [from, to] : plan.components) copyFields(from->classInfo(), *from, *to, plan);
    copy->setActive(original.activeSelf());
    return copy;
}

}  // namespace engine
