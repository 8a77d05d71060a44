// The scene side of the engine's common types as the scripts see them: objects, scene objects,
// transforms, components, cameras, scenes, time, the screen, physics and the clip player.
// Names are listed in docs/luabind.md ("Scene types").
#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/AssetBundle.h"
#include "engine/input/KeyboardInput.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderBounds.h"
#include "engine/core/Camera.h"
#include "engine/scene/SceneAsset.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "luabind/LuaEnv.h"

namespace luabind {

namespace {

using engine::Camera;
using engine::Component;
using engine::Object;
using engine::Scene;
using engine::SceneObject;
using engine::Transform;
using V3 = glm::vec3;

// Looks the world up on every call and throws when none is running, so the exports below can use
// the result without a test. Searches, instantiation, input, physics, scenes, time and the screen
// all go through it.
engine::World& world() {
    engine::World* w = engine::World::current();
    if (!w) throw std::runtime_error("no running world");
    return *w;
}

// Finds the script type of an object's actual class, not of the pointer it came through. The class
// info is tried first, and the C++ runtime type is the fallback when no script type is tied to
// that class info. The answer is null when neither is known, so callers must test it; o itself
// must not be null.
const TypeInfo* dynamicTypeOf(const Object* o) {
    if (const TypeInfo* t = typeInfoForClass(o->classInfo())) return t;
    return typeInfoForType(typeid(*o));
}

// Tells whether a component counts as the wanted type, derived classes included: a BoxCollider
// matches a search for Collider. Destroyed components are refused first, because they can still be
// met in an object's list. A component whose type is not known to scripts matches nothing.
bool isComponentOf(const Component* c, const TypeInfo* want) {
    if (c->destroyed()) return false;
    const TypeInfo* t = dynamicTypeOf(c);
    return t && t->isA(want);
}

// Rejects classes that no component could match, such as Scene. Without it such a search would
// walk the whole world and return an empty list, hiding the mistake. Only the world-wide searches
// call it; the GetComponent family simply finds nothing for such a class.
void requireComponentClass(const TypeInfo* want) {
    if (!want->isA(&typeInfoOf<Component>()))
        throw std::invalid_argument(want->name + " is not a component class");
}

// Returns the first match in the object's component order, or null. Whether the component is
// enabled plays no part.
Component* findComponent(const SceneObject& o, const TypeInfo* want) {
    for (Component* c : o.components())
        if (isComponentOf(c, want)) return c;
    return nullptr;
}

// Appends to out without clearing it, which lets findAllInChildren gather the matches of many
// objects in one list.
void collectComponents(const SceneObject& o, const TypeInfo* want, std::vector<Component*>& out) {
    for (Component* c : o.components())
        if (isComponentOf(c, want)) out.push_back(c);
}

std::vector<Component*> findComponents(const SceneObject& o, const TypeInfo* want) {
    std::vector<Component*> out;
    collectComponents(o, want, out);
    return out;
}

// Gives the first match in the order visit() walks the objects. The filter looks at whether the
// object is active, not at whether the component is enabled, so a disabled component on an active
// object is still found.
Component* findInChildren(SceneObject& o, const TypeInfo* want, bool includeInactive) {
    Component* found = nullptr;
    o.visit(
        [&](SceneObject& s) {
            // The walk is not cut short after a match. Testing found first makes the remaining
            // visits do nothing, and keeps a later match from replacing the first.
            if (!found && (includeInactive || s.activeInHierarchy())) found = findComponent(s, want);
        },
        true);
    return found;
}

// The same walk and the same filter as findInChildren, but every match is kept, in visit order
// and, within one object, in component order.
std::vector<Component*> findAllInChildren(SceneObject& o, const TypeInfo* want, bool includeInactive) {
    std::vector<Component*> out;
    o.visit(
        [&](SceneObject& s) {
            if (includeInactive || s.activeInHierarchy()) collectComponents(s, want, out);
        },
        true);
    return out;
}

// Starts at the object itself and climbs, so the nearest match wins and a component on o comes
// before one on its parent. Inactive objects are not skipped, unlike in the searches through
// children.
Component* findInParent(const SceneObject& o, const TypeInfo* want) {
    for (const SceneObject* s = &o; s; s = s->parent())
        if (Component* c = findComponent(*s, want)) return c;
    return nullptr;
}

// Creates a component from a class given by the script. Unlike the searches it needs more than a
// type that derives from Component: the class must have class info through which an instance can
// be made.
Component* addComponent(SceneObject& o, ClassArg cls) {
    const engine::ClassInfo* info = cls.type->classInfo;
    // The tests run in this order because info may be null. A component class without a
    // createComponent function can be searched for but not added, and ends in this error.
    if (!info || !info->isComponent || !info->createComponent)
        throw std::runtime_error(cls.type->name + " is not a component class that can be added");
    return o.addComponent(*info);
}

// Components of the class in loaded scenes (and the kept scene), in hierarchy order.
std::vector<Component*> findObjectsOfType(ClassArg cls, bool includeInactive) {
    // Checked before the world is asked for, so a wrong class is reported as such even when no
    // world is running.
    requireComponentClass(cls.type);
    std::vector<Component*> out;
    // includeInactive is used twice. Passed to visitObjects it decides which objects are walked,
    // and inside the lambda it decides whether a component must be active and enabled. A disabled
    // component on an active object is thus left out by default, which differs from
    // GetComponentInChildren.
    world().visitObjects(
        [&](SceneObject& o) {
            for (Component* c : o.components())
                if (isComponentOf(c, cls.type) && (includeInactive || c->isActiveAndEnabled())) out.push_back(c);
        },
        includeInactive);
    return out;
}

// Builds the complete list and takes its front, so it costs as much as findObjectsOfType and
// throws in the same cases. No match gives null.
Component* findObjectOfType(ClassArg cls, bool includeInactive) {
    std::vector<Component*> all = findObjectsOfType(cls, includeInactive);
    return all.empty() ? nullptr : all.front();
}

// A copy of a component's object; the answer is the copy's component in the same place (the
// n-th one of the same class).
Component* instantiateComponent(const Component& original, SceneObject* parent, bool stays) {
    const SceneObject* from = original.sceneObject();
    // Without an object there is nothing to copy, so this fails before anything is created in the
    // world.
    if (!from) throw std::runtime_error("the component has no object to copy");
    const engine::ClassInfo* cls = original.classInfo();
    // Counts the components of exactly the same class that stand before the original. In the list
    // BoxCollider, AnimationPlayer, BoxCollider the last one gets nth = 1. Class infos are
    // compared directly, so a derived class does not shift the count.
    int nth = 0;
    for (Component* c : from->components()) {
        if (c == &original) break;
        if (c->classInfo() == cls) ++nth;
    }
    // The whole object is copied, not just the component, and the matching component is then
    // looked up on the copy.
    SceneObject* copy = world().instantiate(*from, parent, stays);
    // The transform is fetched directly, so the answer does not depend on finding it by counting
    // through components().
    if (&original == from->transform()) return copy->transform();
    // Counts nth down over the same class. With nth = 1 the first BoxCollider fails the test and
    // lowers it to 0, and the second is returned. The class test must stay on the left of &&, or
    // components of other classes would lower the count too. The search relies on the copy keeping
    // the original's component order.
    for (Component* c : copy->components())
        if (c->classInfo() == cls && nth-- == 0) return c;
    // Reached when the copy has no component in that place; the copied object stays in the world
    // all the same.
    return nullptr;
}

void exportObject(Exporter& ex) {
    // Destroy and DestroyImmediate exist twice: as methods on an object, and as static functions
    // that do nothing for null. Instantiate returns the kind it was given, an object for an object
    // and a component for a component, hence the two sets of overloads. For objects the short
    // forms leave worldPositionStays to the engine's default, while for components they pass true.
    // The find functions leave inactive ones out unless told otherwise.
    ex.cls<Object>("Object")
        .property("name", [](const Object& o) { return o.name(); }, [](Object& o, std::string n) { o.setName(std::move(n)); })
        .method("GetInstanceID", [](const Object& o) { return o.instanceId(); })
        .method("Destroy", [](Object& o) { Object::destroy(&o); })
        .method("DestroyImmediate", [](Object& o) { Object::destroyImmediate(&o); })
        .staticFunction("Destroy", [](Object* o) { if (o) Object::destroy(o); })
        .params({"obj"})
        .staticFunction("DestroyImmediate", [](Object* o) { if (o) Object::destroyImmediate(o); })
        .params({"obj"})
        .staticFunction("Instantiate", [](const SceneObject& original) { return world().instantiate(original); })
        .params({"original"})
        .staticFunction("Instantiate",
                        [](const SceneObject& original, SceneObject* parent) { return world().instantiate(original, parent); })
        .params({"original", "parent"})
        .staticFunction("Instantiate", [](const SceneObject& original, SceneObject* parent, bool stays) {
            return world().instantiate(original, parent, stays);
        })
        .params({"original", "parent", "worldPositionStays"})
        .staticFunction("Instantiate", [](const Component& original) { return instantiateComponent(original, nullptr, true); })
        .params({"original"})
        .staticFunction("Instantiate",
                        [](const Component& original, SceneObject* parent) { return instantiateComponent(original, parent, true); })
        .params({"original", "parent"})
        .staticFunction("Instantiate", [](const Component& original, SceneObject* parent, bool stays) {
            return instantiateComponent(original, parent, stays);
        })
        .params({"original", "parent", "worldPositionStays"})
        .staticFunction("FindObjectOfType", [](ClassArg c) { return findObjectOfType(c, false); })
        .params({"type"})
        .staticFunction("FindObjectOfType", [](ClassArg c, bool includeInactive) { return findObjectOfType(c, includeInactive); })
        .params({"type", "includeInactive"})
        .staticFunction("FindObjectsOfType", [](ClassArg c) { return findObjectsOfType(c, false); })
        .params({"type"})
        .staticFunction("FindObjectsOfType",
                        [](ClassArg c, bool includeInactive) { return findObjectsOfType(c, includeInactive); })
        .params({"type", "includeInactive"});
}

void exportSceneObject(Exporter& ex) {
    // Component searches unwrap the class argument and go to the helpers above; the forms without
    // a flag pass false for includeInactive. Find exists twice with different scope: the method
    // looks from this object, the static function looks in the whole world. parent is read-only
    // here, so a script changes it with SetParent.
    ex.cls<SceneObject>("SceneObject")
        .base<Object>()
        .property("tag", [](const SceneObject& o) { return o.tag(); }, [](SceneObject& o, std::string t) { o.setTag(std::move(t)); })
        .property("layer", [](const SceneObject& o) { return o.layer(); }, [](SceneObject& o, int l) { o.setLayer(l); })
        .readonly("activeSelf", [](const SceneObject& o) { return o.activeSelf(); })
        .readonly("activeInHierarchy", [](const SceneObject& o) { return o.activeInHierarchy(); })
        .readonly("transform", [](const SceneObject& o) { return o.transform(); })
        .readonly("parent", [](const SceneObject& o) { return o.parent(); })
        .readonly("children", [](const SceneObject& o) { return o.children(); })
        .readonly("childCount", [](const SceneObject& o) { return static_cast<int>(o.children().size()); })
        .readonly("scene", [](const SceneObject& o) { return o.scene(); })
        .method("SetActive", [](SceneObject& o, bool on) { o.setActive(on); })
        .params({"value"})
        .method("CompareTag", [](const SceneObject& o, std::string_view t) { return o.compareTag(t); })
        .params({"tag"})
        .method("AddComponent", addComponent)
        .params({"type"})
        .method("GetComponent", [](const SceneObject& o, ClassArg c) { return findComponent(o, c.type); })
        .params({"type"})
        .method("GetComponents", [](const SceneObject& o, ClassArg c) { return findComponents(o, c.type); })
        .params({"type"})
        .method("GetComponentInChildren", [](SceneObject& o, ClassArg c) { return findInChildren(o, c.type, false); })
        .params({"type"})
        .method("GetComponentInChildren",
                [](SceneObject& o, ClassArg c, bool includeInactive) { return findInChildren(o, c.type, includeInactive); })
        .params({"type", "includeInactive"})
        .method("GetComponentsInChildren", [](SceneObject& o, ClassArg c) { return findAllInChildren(o, c.type, false); })
        .params({"type"})
        .method("GetComponentsInChildren",
                [](SceneObject& o, ClassArg c, bool includeInactive) { return findAllInChildren(o, c.type, includeInactive); })
        .params({"type", "includeInactive"})
        .method("GetComponentInParent", [](const SceneObject& o, ClassArg c) { return findInParent(o, c.type); })
        .params({"type"})
        .method("Find", [](const SceneObject& o, std::string_view path) { return o.find(path); })
        .params({"path"})
        .method("SetParent", [](SceneObject& o, SceneObject* parent) { o.setParent(parent); })
        .params({"parent"})
        .method("SetParent", [](SceneObject& o, SceneObject* parent, bool stays) { o.setParent(parent, stays); })
        .params({"parent", "worldPositionStays"})
        .method("KeepAcrossSceneLoads", [](SceneObject& o) { o.dontDestroyOnLoad(); })
        .staticFunction("CreateObject", [](std::string name) { return world().createObject(std::move(name)); })
        .params({"name"})
        .staticFunction("CreateObject", [](std::string name, SceneObject* parent) { return world().createObject(std::move(name), parent); })
        .params({"name", "parent"})
        .staticFunction("Instantiate", [](const SceneObject& original) { return world().instantiate(original); })
        .params({"original"})
        .staticFunction("Instantiate",
                        [](const SceneObject& original, SceneObject* parent) { return world().instantiate(original, parent); })
        .params({"original", "parent"})
        .staticFunction("Instantiate", [](const SceneObject& original, SceneObject* parent, bool stays) {
            return world().instantiate(original, parent, stays);
        })
        .params({"original", "parent", "worldPositionStays"})
        .staticFunction("Find", [](std::string_view path) { return world().findObject(path); })
        .params({"path"})
        .staticFunction("FindWithTag", [](std::string_view tag) { return world().findWithTag(tag); })
        .params({"tag"});
}

void exportComponent(Exporter& ex) {
    // Turns a component without an object into an error with a clear message, where using the null
    // pointer would crash. The lambdas below capture it by value, because they outlive this
    // function.
    auto self = [](const Component& c) -> SceneObject& {
        if (!c.sceneObject()) throw std::runtime_error("the component is not on an object");
        return *c.sceneObject();
    };
    // Members differ in what they do for a component without an object. sceneObject passes the
    // null on and GetComponent answers null, but tag, CompareTag and the other searches go through
    // self and throw. StopRoutine needs the handle of the routine to stop, so a script that wants
    // to stop just one must keep it.
    ex.cls<Component>("Component")
        .base<Object>()
        .readonly("sceneObject", [](const Component& c) { return c.sceneObject(); })
        .readonly("transform", [](const Component& c) { return c.transform(); })
        .readonly("tag", [self](const Component& c) { return self(c).tag(); })
        .property("enabled", [](const Component& c) { return c.enabled(); }, [](Component& c, bool on) { c.setEnabled(on); })
        .readonly("isActiveAndEnabled", [](const Component& c) { return c.isActiveAndEnabled(); })
        .method("CompareTag", [self](const Component& c, std::string_view t) { return self(c).compareTag(t); })
        .params({"tag"})
        .method("GetComponent", [](const Component& c, ClassArg k) {
            // The only search here that does not use self: no object means no component, and null
            // already says that.
            return c.sceneObject() ? findComponent(*c.sceneObject(), k.type) : nullptr;
        })
        .params({"type"})
        .method("GetComponents", [self](const Component& c, ClassArg k) { return findComponents(self(c), k.type); })
        .params({"type"})
        .method("GetComponentInChildren", [self](const Component& c, ClassArg k) { return findInChildren(self(c), k.type, false); })
        .params({"type"})
        .method("GetComponentInChildren", [self](const Component& c, ClassArg k, bool includeInactive) {
            return findInChildren(self(c), k.type, includeInactive);
        })
        .params({"type", "includeInactive"})
        .method("GetComponentsInChildren",
                [self](const Component& c, ClassArg k) { return findAllInChildren(self(c), k.type, false); })
        .params({"type"})
        .method("GetComponentsInChildren", [self](const Component& c, ClassArg k, bool includeInactive) {
            return findAllInChildren(self(c), k.type, includeInactive);
        })
        .params({"type", "includeInactive"})
        .method("GetComponentInParent", [self](const Component& c, ClassArg k) { return findInParent(self(c), k.type); })
        .params({"type"})
        .method("StartRoutine", StartLuaRoutine)
        .params({"routine: function|Host.PendingRoutine"})
        .method("StopRoutine", [](Component& c, const engine::RoutineHandle& h) { c.stopRoutine(h); })
        .params({"routine"})
        .method("StopAllRoutines", [](Component& c) { c.stopAllRoutines(); });
}

void exportTransform(Exporter& ex) {
    // Sibling order belongs to the scene object, not to the transform, so the sibling methods go
    // through this. It throws when the transform has no object.
    auto sibling = [](const Transform& t) -> SceneObject& {
        if (!t.sceneObject()) throw std::runtime_error("the transform is not on an object");
        return *t.sceneObject();
    };
    // The world and the local forms of position and rotation are both writable, each through its
    // own engine setter. lossyScale and the three direction vectors are read-only, so a script
    // sets localScale or a rotation instead. parent is a Transform here, while SceneObject.parent
    // is a scene object.
    ex.cls<Transform>("Transform")
        .base<Component>()
        .property("localPosition", &Transform::localPosition, &Transform::setLocalPosition)
        .property("position", &Transform::position, &Transform::setPosition)
        .property("localRotation", &Transform::localRotation, &Transform::setLocalRotation)
        .property("rotation", &Transform::rotation, &Transform::setRotation)
        .property("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles)
        .property("eulerAngles", &Transform::eulerAngles, &Transform::setEulerAngles)
        .property("localScale", &Transform::localScale, &Transform::setLocalScale)
        .readonly("lossyScale", &Transform::lossyScale)
        .readonly("right", &Transform::right)
        .readonly("up", &Transform::up)
        .readonly("forward", &Transform::forward)
        .property("parent", &Transform::parent, [](Transform& t, Transform* p) { t.setParent(p); })
        .readonly("root", [](const Transform& t) {
            // Climbs until a transform has no parent. One without a parent is its own root, so the
            // answer is not null.
            const Transform* r = &t;
            while (Transform* p = r->parent()) r = p;
            // The walk starts at a const reference, but scripts need a transform they can change,
            // hence the cast.
            return const_cast<Transform*>(r);
        })
        .readonly("childCount", &Transform::childCount)
        .method("SetParent", [](Transform& t, Transform* p) { t.setParent(p); })
        .params({"parent"})
        .method("SetParent", [](Transform& t, Transform* p, bool stays) { t.setParent(p, stays); })
        .params({"parent", "worldPositionStays"})
        .method("GetChild", [](const Transform& t, int i) {
            // Indices count from 0: with three children 0 to 2 are valid, and both -1 and 3 throw.
            // The check comes before child() so that the message can name the index asked for.
            if (i < 0 || i >= t.childCount()) throw std::out_of_range("child index " + std::to_string(i) + " out of range");
            return t.child(i);
        })
        .params({"index"})
        .method("IsChildOf", [](const Transform& t, const Transform& parent) {
            // The walk starts at t itself, so a transform counts as a child of itself, and it goes
            // all the way up, so grandchildren and deeper descendants count too.
            for (const Transform* p = &t; p; p = p->parent())
                if (p == &parent) return true;
            return false;
        })
        .params({"parent"})
        .method("GetSiblingIndex", [sibling](const Transform& t) { return sibling(t).siblingIndex(); })
        .method("SetSiblingIndex", [sibling](const Transform& t, int i) { sibling(t).setSiblingIndex(i); })
        .params({"index"})
        .method("SetAsFirstSibling", [sibling](const Transform& t) { sibling(t).setSiblingIndex(0); })
        // Indices past either end go to that end.
        .method("SetAsLastSibling", [sibling](const Transform& t) { sibling(t).setSiblingIndex(std::numeric_limits<int>::max()); })
        .method("Find", [](const Transform& t, std::string_view path) { return t.find(path); })
        .params({"path"})
        .method("TransformPoint", [](const Transform& t, V3 p) { return t.transformPoint(p); })
        .params({"point"})
        .method("InverseTransformPoint", [](const Transform& t, V3 p) { return t.inverseTransformPoint(p); })
        .params({"point"})
        .method("TransformDirection", [](const Transform& t, V3 d) { return t.transformDirection(d); })
        .params({"direction"})
        .method("InverseTransformDirection", [](const Transform& t, V3 d) { return t.inverseTransformDirection(d); })
        .params({"direction"})
        .method("TransformVector", [](const Transform& t, V3 v) { return t.transformVector(v); })
        .params({"vector"})
        .method("InverseTransformVector", [](const Transform& t, V3 v) { return t.inverseTransformVector(v); })
        .params({"vector"});
}

// The answer of a raycast as a script keeps it: the collider by reference, so a hit held after
// its collider was destroyed reads the collider as nil.
struct ScriptRaycastHit {
    engine::Ref<engine::Collider> collider;
    // Distance and point are plain copies made when the ray was cast. They keep their values even
    // when the collider moves or is destroyed afterwards.
    float distance = 0;
    V3 point{0.0f};
};

std::optional<ScriptRaycastHit> raycast(const engine::Ray& ray, float maxDistance, bool hitTriggers) {
    // Written as a negated >= so that NaN is refused along with negative numbers. Infinity passes,
    // which the Raycast overload without a distance depends on.
    if (!(maxDistance >= 0)) throw std::invalid_argument("maxDistance must not be negative");
    // A direction of almost no length cannot be normalised in a meaningful way. The limit is tiny,
    // so a short but real direction such as (0, 0, 0.001) is accepted, while (0, 0, 0) is an
    // error.
    if (glm::length(ray.direction) < 1e-12f) throw std::invalid_argument("the ray has no direction");
    auto hit = engine::Physics::of(world()).raycast(ray, maxDistance, hitTriggers);
    // A miss is an ordinary result and not an error: the empty optional says that nothing was hit.
    if (!hit) return std::nullopt;
    // The engine's hit is copied into the script's form, and the collider goes into a Ref at this
    // point.
    return ScriptRaycastHit{engine::Ref<engine::Collider>(hit->collider), hit->distance, hit->point};
}

// The world's keyboard, as a window feeds it: scripts read each frame's state and a scripted
// round presses keys through the same queue a player's keys take.
void exportKeyboard(Exporter& ex) {
    using engine::KeyboardInput;
    using engine::KeyCode;
    // The keys that have individual names. Letters, digits and function keys are appended by run
    // below, so a key belonging to one of those ranges must not be listed here as well.
    std::vector<std::pair<std::string, KeyCode>> codes = {
        {"None", KeyCode::None},         {"Backspace", KeyCode::Backspace},   {"Tab", KeyCode::Tab},
        {"Return", KeyCode::Return},     {"Escape", KeyCode::Escape},         {"Space", KeyCode::Space},
        {"Delete", KeyCode::Delete},     {"UpArrow", KeyCode::UpArrow},       {"DownArrow", KeyCode::DownArrow},
        {"RightArrow", KeyCode::RightArrow}, {"LeftArrow", KeyCode::LeftArrow}, {"LeftShift", KeyCode::LeftShift},
        {"RightShift", KeyCode::RightShift}, {"LeftControl", KeyCode::LeftControl},
        {"RightControl", KeyCode::RightControl}, {"LeftAlt", KeyCode::LeftAlt}, {"RightAlt", KeyCode::RightAlt},
    };
    // Adds count keys in a row, starting at first. It assumes that their codes are consecutive in
    // KeyCode: a value inserted in the middle of such a range would give all later names the wrong
    // key.
    auto run = [&](const std::string& prefix, KeyCode first, int count, auto label) {
        // KeyCode is converted to int and back to step through the codes. With prefix "F", i = 4
        // gives the name F5 and the code four above F1.
        for (int i = 0; i < count; ++i) codes.emplace_back(prefix + label(i), static_cast<KeyCode>(static_cast<int>(first) + i));
    };
    // Labels equal the offset here, giving Alpha0 to Alpha9; a bare digit would not be usable as a
    // plain field name in Lua.
    run("Alpha", KeyCode::Alpha0, 10, [](int i) { return std::to_string(i); });
    // The prefix is empty, so the names are the bare letters: i = 0 gives A and i = 25 gives Z.
    run("", KeyCode::A, 26, [](int i) { return std::string(1, static_cast<char>('A' + i)); });
    // Function keys count from 1, hence i + 1: the offsets 0 to 11 become F1 to F12.
    run("F", KeyCode::F1, 12, [](int i) { return std::to_string(i + 1); });
    // Puts the names into the order of their codes before they are registered, whatever order they
    // were listed in. A stable sort keeps two names for one code in the order given above.
    std::stable_sort(codes.begin(), codes.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    ex.enumeration<KeyCode>("KeyCode", codes);
    // An empty type that serves only as the key of the registration: KeyboardInput has static
    // members alone, and scripts get no instances of it. The pointer, physics, scene manager, time
    // and screen classes use the same device.
    struct KeyboardInputTag {};
    // GetKey asks whether a key is held, while GetKeyDown and GetKeyUp ask for the change in
    // either direction. Each call goes to the keyboard of the current world.
    ex.cls<KeyboardInputTag>("KeyboardInput")
        .staticFunction("GetKey", [](KeyCode key) { return KeyboardInput::of(world()).held(key); })
        .params({"key"})
        .staticFunction("GetKeyDown", [](KeyCode key) { return KeyboardInput::of(world()).wentDown(key); })
        .params({"key"})
        .staticFunction("GetKeyUp", [](KeyCode key) { return KeyboardInput::of(world()).wentUp(key); })
        .params({"key"})
        .staticProperty("anyKey", [] { return KeyboardInput::of(world()).anyHeld(); })
        // Queued for the next frame; false for a code that is no key.
        .staticFunction("Post", [](KeyCode key, bool down) { return KeyboardInput::of(world()).post(key, down); })
        .params({"key", "down"});
}

void exportCameraPhysics(Exporter& ex) {
    using engine::CameraClear;
    using engine::Ray;
    ex.enumeration<CameraClear>("CameraClearFlags", {{"Skybox", CameraClear::Skybox},
                                                     {"SolidColor", CameraClear::SolidColor},
                                                     {"Depth", CameraClear::Depth},
                                                     {"Nothing", CameraClear::Nothing}});
    // GetPoint normalises the direction first, so its argument is a true distance whatever length
    // the direction has. With origin (0, 0, 0), direction (0, 0, 2) and distance 3 the point is
    // (0, 0, 3), not (0, 0, 6). The direction field is writable and is not kept at unit length.
    ex.cls<Ray>("Ray")
        .constructor<V3, V3>()
        .params({"origin", "direction"})
        .field<&Ray::origin>("origin")
        .field<&Ray::direction>("direction")
        .method("GetPoint", [](const Ray& r, float d) { return r.origin + glm::normalize(r.direction) * d; })
        .params({"distance"});
    // Registry fields (orthographic, orthographicSize, fieldOfView, near/far planes,
    // clearFlags, depth) come from the class itself; the background is a colour to scripts.
    ex.cls<Camera>()
        .base<Component>()
        .property("backgroundColor", [](const Camera& c) { return engine::Color(c.backgroundColor); },
                  [](Camera& c, engine::Color v) { c.backgroundColor = v.toVec4(); })
        .readonly("aspect", &Camera::aspect)
        .readonly("pixelWidth", &Camera::pixelWidth)
        .readonly("pixelHeight", &Camera::pixelHeight)
        // The last frame's image after the camera-image hooks.
        .readonly("output", [](const Camera& c) { return &c.output(); })
        .method<&Camera::worldToScreenPoint>("WorldToScreenPoint")
        .params({"position"})
        .method<&Camera::screenToWorldPoint>("ScreenToWorldPoint")
        .params({"position"})
        .method<&Camera::worldToViewportPoint>("WorldToViewportPoint")
        .params({"position"})
        .method<&Camera::viewportToWorldPoint>("ViewportToWorldPoint")
        .params({"position"})
        .method("ScreenToViewportPoint", [](const Camera& c, V3 p) {
            // Divides pixels by the camera's size and leaves z as it is. For a camera of 1920 by
            // 1080, (960, 270, 5) becomes (0.5, 0.25, 5). The casts keep this a float division.
            return V3(p.x / static_cast<float>(c.pixelWidth()), p.y / static_cast<float>(c.pixelHeight()), p.z);
        })
        .params({"position"})
        .method("ViewportToScreenPoint", [](const Camera& c, V3 p) {
            // The inverse of ScreenToViewportPoint: on the same camera (0.5, 0.25, 5) becomes
            // (960, 270, 5) again.
            return V3(p.x * static_cast<float>(c.pixelWidth()), p.y * static_cast<float>(c.pixelHeight()), p.z);
        })
        .params({"position"})
        .method("ScreenPointToRay", [](const Camera& c, V3 p) { return c.screenPointToRay(glm::vec2(p)); })
        .params({"point"})
        .method("ViewportPointToRay", [](const Camera& c, V3 p) {
            // Rays are made from pixel positions, so the viewport point is scaled up first. Its z
            // is not used.
            return c.screenPointToRay({p.x * static_cast<float>(c.pixelWidth()), p.y * static_cast<float>(c.pixelHeight())});
        })
        .params({"position"})
        .staticProperty("main", [] { return Camera::main(); });

    // isTrigger, and a box's center and size, are registry fields.
    ex.cls<engine::Collider>()
        .base<Component>()
        // The world box, as renderers give theirs (Host.RenderBounds).
        .readonly("bounds", [](const engine::Collider& c) {
            const engine::Bounds b = c.bounds();
            // The collider's box is a different C++ type, so it is rebuilt from its two corners as
            // the bounds class that scripts already know from renderers.
            return engine::RenderBounds::fromMinMax(b.min, b.max);
        })
        .readonly("velocity", &engine::Collider::velocity);
    // Registered with its base alone, which is what lets a search for Collider return boxes as
    // well.
    ex.cls<engine::BoxCollider>().base<engine::Collider>();
    // A collision is a report to the script, so all its fields are read-only.
    ex.cls<engine::Collision>("Collision")
        .readonlyField<&engine::Collision::collider>("collider")
        .readonlyField<&engine::Collision::sceneObject>("sceneObject")
        .readonlyField<&engine::Collision::point>("point")
        .readonlyField<&engine::Collision::normal>("normal")
        .readonlyField<&engine::Collision::relativeVelocity>("relativeVelocity");
    // sceneObject and transform are looked up through the collider reference at the time they are
    // read. Once the collider is destroyed both give null, while distance and point still hold
    // their values.
    ex.cls<ScriptRaycastHit>("RaycastHit")
        .readonlyField<&ScriptRaycastHit::collider>("collider")
        .readonlyField<&ScriptRaycastHit::distance>("distance")
        .readonlyField<&ScriptRaycastHit::point>("point")
        .readonly("sceneObject", [](const ScriptRaycastHit& h) { return h.collider ? h.collider->sceneObject() : nullptr; })
        .readonly("transform", [](const ScriptRaycastHit& h) { return h.collider ? h.collider->transform() : nullptr; });
    struct PhysicsTag {};
    // The distance used when a script gives none. Infinity satisfies the check that maxDistance is
    // not negative.
    constexpr float kFar = std::numeric_limits<float>::infinity();
    // All three overloads end in the same raycast helper and differ only in what they fill in: no
    // distance means unlimited, and no flag means that triggers are hit too.
    ex.cls<PhysicsTag>("Physics")
        .staticFunction("Raycast", [](const Ray& r) { return raycast(r, kFar, true); })
        .params({"ray"})
        .staticFunction("Raycast", [](const Ray& r, float maxDistance) { return raycast(r, maxDistance, true); })
        .params({"ray", "maxDistance"})
        .staticFunction("Raycast",
                        [](const Ray& r, float maxDistance, bool hitTriggers) { return raycast(r, maxDistance, hitTriggers); })
        .params({"ray", "maxDistance", "hitTriggers"});
    // The world's pointer, as the app sets it from a mouse or touch: scripted rounds and tools
    // press the game's buttons through the same path a player's press takes.
    struct PointerInputTag {};
    using engine::PointerInput;
    // position and pressed can be read and written, each write going through the pointer's own
    // setter. Presence can only be set from here.
    ex.cls<PointerInputTag>("PointerInput")
        .staticProperty("position", [] { return PointerInput::of(world()).position(); },
                        [](glm::vec2 p) { PointerInput::of(world()).setPosition(p); })
        .staticProperty("pressed", [] { return PointerInput::of(world()).pressed(); },
                        [](bool down) { PointerInput::of(world()).setPressed(down); })
        .staticFunction("SetPresent", [](bool present) { PointerInput::of(world()).setPresent(present); })
        .params({"present"});
    // The keyboard is registered from within this function, so ExportSceneClasses has no separate
    // call for it.
    exportKeyboard(ex);
}

// A scene asset of a bundle, or the error that says why there is none.
std::shared_ptr<engine::SceneAsset> sceneFromBundle(engine::AssetBundle& bundle, std::string_view nameOrPath) {
    // Built up front because each error below starts with it. Asking for Menu in a bundle named ui
    // gives, for example, "scene 'Menu' in bundle 'ui': no such scene asset".
    const std::string where = "scene '" + std::string(nameOrPath) + "' in bundle '" + bundle.name() + "'";
    // Tested before the lookup, so that an unloaded bundle is named as the cause and the scene is
    // not reported as missing.
    if (bundle.unloaded()) throw std::runtime_error(where + ": the bundle was unloaded");
    // Accepts a name or a path and turns it into the asset's path; an empty result means that
    // nothing matched.
    const std::string path = engine::SceneAsset::FindInBundle(bundle, nameOrPath);
    if (path.empty()) throw std::runtime_error(where + ": no such scene asset");
    std::string error;
    auto asset = bundle.resolveAsset(path, &engine::SceneAsset::staticClass(), &error);
    // The bundle returns a general asset pointer. The cast gives null both when loading failed and
    // when the asset is of another class, so one test covers the two.
    auto scene = std::dynamic_pointer_cast<engine::SceneAsset>(asset);
    // The loader's own message is preferred. If it left none, the asset itself was of the wrong
    // kind, or at least not usable as a scene.
    if (!scene) throw std::runtime_error(where + ": " + (error.empty() ? "it is not a scene asset" : error));
    return scene;
}

// All LoadScene overloads end here. Load returns a reference, and its address is passed on as a
// plain pointer, so the caller gets no ownership of the scene.
Scene* loadScene(const std::shared_ptr<engine::SceneAsset>& asset, engine::LoadSceneMode mode) {
    return &asset->Load(world(), mode);
}

void exportScenes(Exporter& ex) {
    using engine::LoadSceneMode;
    using engine::SceneAsset;
    using engine::SceneLoadEvent;
    ex.enumeration<LoadSceneMode>("LoadSceneMode", {{"Single", LoadSceneMode::Single}, {"Additive", LoadSceneMode::Additive}});
    // A Scene is a scene present in the world, whereas the SceneAsset registered next is what one
    // is loaded from. Loading the same asset is how a script gets from the second to the first.
    ex.cls<Scene>("Scene")
        .base<Object>()
        .readonly("isLoaded", &Scene::isLoaded)
        .readonly("rootCount", &Scene::rootCount)
        .method("GetRootObjects", [](const Scene& s) { return s.roots(); });
    ex.cls<SceneAsset>()
        .base<Object>()
        .readonly("sceneName", &SceneAsset::sceneName)
        .readonly("rootCount", [](const SceneAsset& s) { return static_cast<int>(s.roots().size()); });
    ex.cls<SceneLoadEvent>("SceneLoadEvent")
        .readonlyField<&SceneLoadEvent::scene>("scene")
        .readonlyField<&SceneLoadEvent::mode>("mode");
    struct SceneManagerTag {};
    // LoadScene takes either a bundle with a name or a scene asset, each with or without a mode;
    // leaving the mode out means Single. The listener functions both take a Listener, so a script
    // removes a callback by passing the one it added.
    ex.cls<SceneManagerTag>("SceneManager")
        .staticFunction("LoadScene",
                        [](engine::AssetBundle& b, std::string_view name) { return loadScene(sceneFromBundle(b, name), LoadSceneMode::Single); })
        .params({"bundle", "nameOrPath"})
        .staticFunction("LoadScene", [](engine::AssetBundle& b, std::string_view name, LoadSceneMode mode) {
            return loadScene(sceneFromBundle(b, name), mode);
        })        .params({"bundle", "nameOrPath", "mode"})

        .staticFunction("LoadScene", [](const std::shared_ptr<SceneAsset>& s) { return loadScene(s, LoadSceneMode::Single); })
        .params({"sceneAsset"})
        .staticFunction("LoadScene", [](const std::shared_ptr<SceneAsset>& s, LoadSceneMode mode) { return loadScene(s, mode); })
        .params({"sceneAsset", "mode"})
        .staticFunction("UnloadScene", [](Scene& s) {
            engine::World& w = world();
            // On success the function ends here. The rest only works out which reason to give for
            // the refusal.
            if (w.unloadScene(s)) return;
            // The scene is searched for by address in the world's list. If it is listed, it was
            // refused for being the last one loaded; a scene outside the list is taken to be the
            // one holding the kept objects.
            const bool loaded = std::any_of(w.scenes().begin(), w.scenes().end(), [&](const auto& x) { return x.get() == &s; });
            throw std::runtime_error("scene '" + s.name() + "' cannot be unloaded: " +
                                     (loaded ? "it is the last loaded scene" : "it holds the objects kept across loads"));
        })
        .params({"scene"})
        .staticFunction("GetActiveScene", [] { return &world().activeScene(); })
        .staticFunction("SetActiveScene", [](Scene& s) { return world().setActiveScene(s); })
        .params({"scene"})
        .staticFunction("GetSceneByName", [](std::string_view name) { return world().sceneByName(name); })
        .params({"name"})
        .staticFunction("GetSceneAt", [](int i) {
            const auto& all = world().scenes();
            // Indices count from 0, so with two scenes 0 and 1 are valid. The negative test must
            // come before the cast to size_t below, which would turn -1 into a huge index.
            if (i < 0 || i >= static_cast<int>(all.size()))
                throw std::out_of_range("scene index " + std::to_string(i) + " out of range");
            // The world keeps ownership; the script receives a plain pointer to the scene.
            return all[static_cast<size_t>(i)].get();
        })
        .params({"index"})
        .staticProperty("sceneCount", [] { return static_cast<int>(world().scenes().size()); })
        .staticFunction("AddSceneLoaded", [](engine::Listener<SceneLoadEvent> l) { world().addSceneLoadedListener(std::move(l)); })
        .params({"listener"})
        .staticFunction("RemoveSceneLoaded",
                        [](const engine::Listener<SceneLoadEvent>& l) { world().removeSceneLoadedListener(l); })
        .params({"listener"});
}

void exportTimeScreen(Exporter& ex) {
    using engine::ScreenOrientation;
    struct TimeTag {};
    struct ScreenTag {};
    // Only fixedDeltaTime and timeScale have setters; the clocks and the frame count can just be
    // read. Each read asks the current world, so the values follow the world when it is replaced.
    ex.cls<TimeTag>("Time")
        .staticProperty("time", [] { return world().time().time; })
        .staticProperty("deltaTime", [] { return world().time().deltaTime; })
        .staticProperty("unscaledTime", [] { return world().time().unscaledTime; })
        .staticProperty("unscaledDeltaTime", [] { return world().time().unscaledDeltaTime; })
        .staticProperty("realTime", [] { return world().time().realtimeSinceStartup; })
        .staticProperty("fixedTime", [] { return world().time().fixedTime; })
        .staticProperty("fixedDeltaTime", [] { return world().time().fixedDeltaTime; }, [](double s) {
            // Shorter steps would run millions of physics steps in one frame.
            if (!(s >= 1e-4)) throw std::invalid_argument("fixedDeltaTime must be at least 0.0001");
            // Reached only with a step of 0.0001 or more. The negated comparison also refuses NaN,
            // which a plain test for s < 1e-4 would let through. At the smallest step, one second
            // of fixed time takes 10000 steps.
            world().time().fixedDeltaTime = s;
        })
        .staticProperty("frameCount", [] { return world().time().frameCount; })
        .staticProperty("timeScale", [] { return world().time().timeScale; }, [](double s) {
            // Zero is allowed, while negative values and NaN are refused.
            if (!(s >= 0)) throw std::invalid_argument("timeScale must not be negative");
            world().time().timeScale = s;
        });
    ex.enumeration<ScreenOrientation>("ScreenOrientation", {{"Portrait", ScreenOrientation::Portrait},
                                                           {"PortraitUpsideDown", ScreenOrientation::PortraitUpsideDown},
                                                           {"LandscapeLeft", ScreenOrientation::LandscapeLeft},
                                                           {"LandscapeRight", ScreenOrientation::LandscapeRight},
                                                           {"AutoRotation", ScreenOrientation::AutoRotation}});
    // Orientation is changed through setOrientation and not by writing the field, so any work that
    // belongs to the change stays with the engine. The other members are read-only.
    ex.cls<ScreenTag>("Screen")
        .staticProperty("width", [] { return world().screen().width; })
        .staticProperty("height", [] { return world().screen().height; })
        .staticProperty("dpi", [] { return world().screen().dpi; })
        .staticProperty("orientation", [] { return world().screen().orientation; },
                        [](ScreenOrientation o) { world().screen().setOrientation(o); });
}

// Registers clips, their events and the player. Play has two forms because a member pointer does
// not carry C++ default arguments: the form without a name needs a lambda that calls play() with
// the default, and the other binds the function directly. clip gives the current clip, while
// GetClip looks one up by name.
void exportAnimation(Exporter& ex) {
    using engine::AnimationClip;
    using engine::AnimationEvent;
    using engine::AnimationPlayer;
    // An event's fields are read-only for the same reason as a clip's list of events: the player
    // may be going through them.
    ex.cls<AnimationEvent>("AnimationEvent")
        .readonlyField<&AnimationEvent::time>("time")
        .readonlyField<&AnimationEvent::functionName>("functionName")
        .readonlyField<&AnimationEvent::stringParameter>("stringParameter");
    ex.cls<AnimationClip>("AnimationClip")
        .base<Object>()
        .readonly("length", [](const AnimationClip& c) { return c.length; })
        // Read-only: a clip's events stay as its asset gave them while a player walks them.
        .readonly("events", [](const AnimationClip& c) { return c.events; });
    // playAutomatically and speed are registry fields. Events reach the object's components,
    // then the listeners a script added.
    ex.cls<AnimationPlayer>()
        .base<Component>()
        .method("Play", [](AnimationPlayer& p) { return p.play(); })
        .method<&AnimationPlayer::play>("Play")
        .params({"name"})
        .method<&AnimationPlayer::stop>("Stop")
        .method("GetClip", [](const AnimationPlayer& p, std::string_view name) { return p.clip(name); })
        .params({"name"})
        .readonly("clip", &AnimationPlayer::current)
        .readonly("clipCount", [](const AnimationPlayer& p) { return static_cast<int>(p.clips().size()); })
        .method<&AnimationPlayer::addEventListener>("AddEventListener")
        .params({"listener"})
        .method<&AnimationPlayer::removeEventListener>("RemoveEventListener")
        .params({"listener"})
        .readonly("isPlaying", &AnimationPlayer::isPlaying)
        .readonly("time", &AnimationPlayer::time);
}

}  // namespace

// The order puts each base ahead of the classes that name it: Object first, then SceneObject and
// Component, then Transform, cameras, colliders and the rest. Keep to this when adding a group,
// and place it after the one that registers its base.
void ExportSceneClasses(Exporter& ex) {
    exportObject(ex);
    exportSceneObject(ex);
    exportComponent(ex);
    exportTransform(ex);
    exportCameraPhysics(ex);
    exportScenes(ex);
    exportTimeScreen(ex);
    exportAnimation(ex);
}

}  // namespace luabind
