// The base of every engine object (scene objects, components, materials, textures, bundles…)
// and the reference type that reads as none once its object is destroyed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class ClassInfo;
class Object;

// Shared between an object and every reference to it; outlives the object so that a reference
// can tell "destroyed" without touching freed memory.
struct ObjectLife {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int64_t instanceId() const { return instanceId_; }

    // Destroyed objects keep their memory only while their owner holds it; every reference
    // reads as none from the moment destruction happens.
    bool destroyed() const { return destroyed_; }
    bool destroyPending() const { return destroyPending_; }

    // The registered class of this object (most derived registered type), or nullptr.
    virtual const ClassInfo* classInfo() const { return nullptr; }
    virtual const char* typeName() const { return "Object"; }

    const std::shared_ptr<ObjectLife>& life() const { return life_; }

    // Deferred destruction at the end of the current frame (or at once when no world runs).
    static void destroy(Object* object);
    // Destruction now.
    static void destroyImmediate(Object* object);

protected:
    // Called once when the object is destroyed; releases what it holds. Scene objects and
    // components override the route through the world instead.
    virtual void onDestroyRequested(bool immediate);
    // Marks the object destroyed and clears every reference to it.
    void markDestroyed();
    friend class World;
    friend class SceneObject;
    friend class Component;
    bool destroyPending_ = false;

private:
    std::string name_;
    int64_t instanceId_;
    bool destroyed_ = false;
    std::shared_ptr<ObjectLife> life_;
};

// A reference to an engine object. Reads as none once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* object) { reset(object); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life_(other.lifeBlock()) {}

    void reset(const T* object = nullptr) {
        life_ = object && !object->destroyed() ? object->life() : nullptr;
    }

    T* get() const {
        if (!life_ || !life_->object) return nullptr;
        return static_cast<T*>(life_->object);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }

    // True when this reference once pointed at an object (which may since be destroyed).
    bool everSet() const { return life_ != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.life_ == b.life_ || (!a.get() && !b.get()); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    const std::shared_ptr<ObjectLife>& lifeBlock() const { return life_; }

private:
    std::shared_ptr<ObjectLife> life_;
};

template <class T>
bool isAlive(const T* object) {
    return object && !object->destroyed();
}

}  // namespace engine
