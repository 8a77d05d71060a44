// The component singleton base: finds the live T in the loaded scenes, or makes one on a new
// scene object named after T, under the boot object when there is one.
#pragma once
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace singleton_detail {
// The boot object (the one holding the "GameEngine" component), or nullptr.
engine::SceneObject* findBootObject(engine::World& world);
// "AssetBundleManager" for class AssetBundleManager; namespaces dropped.
std::string shortTypeName(const std::type_info& type);
}  // namespace singleton_detail

template <class T>
class SingleTonComponent : public engine::Component {
public:
    static T* Instance() {
        if (T* live = m_Instance.get()) return live;
        engine::World* world = engine::World::current();
        if (!world) {
            engine::Log::error("SingleTonComponent: no running world to hold " + typeName_());
            return nullptr;
        }
        if (T* found = world->findObjectOfType<T>(false)) {
            m_Instance.reset(found);
            return found;
        }
        engine::SceneObject* boot = singleton_detail::findBootObject(*world);
        engine::SceneObject* holder = world->createObject(typeName_(), boot);
        T* made = holder->addComponent<T>();
        m_Instance.reset(made);
        return made;
    }
    static T* readOnlyInstance() { return m_Instance.get(); }

    // Derived classes that override this call the base first.
    void onDestroyed() override {
        T* current = m_Instance.get();
        if (!current || static_cast<engine::Component*>(current) == this) m_Instance.reset();
    }

protected:
    static inline engine::Ref<T> m_Instance;

private:
    static std::string typeName_() {
        if constexpr (requires { T::staticClass(); }) return T::staticClass().name;
        else return singleton_detail::shortTypeName(typeid(T));
    }
};
