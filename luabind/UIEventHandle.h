// What a script holds for an event of a UI control (Button.onClick, ScrollRect.onValueChanged).
// It names the control by reference, so a handle kept past the control fails cleanly.
#pragma once
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIEvent.h"

namespace luabind {

template <class Arg = engine::NoArg>
class UIEventHandle {
public:
    // The event `Member` of `owner`; `what` names it in errors ("Button.onClick").
    template <auto Member, class Owner>
    static UIEventHandle of(Owner& owner, const char* what) {
        static_assert(std::is_base_of_v<engine::Component, Owner>);
        UIEventHandle h;
        h.owner_.reset(&owner);
        h.access_ = [](engine::Object& o) -> engine::UIEvent<Arg>& { return static_cast<Owner&>(o).*Member; };
        h.what_ = what;
        // Kept now: once the control is gone there is nothing left to ask.
        h.ownerName_ = std::string(owner.typeName()) + (owner.sceneObject() ? " on '" + owner.sceneObject()->name() + "'" : "");
        return h;
    }

    // The event itself; a Lua error (through the binding's guard) once its control is destroyed.
    engine::UIEvent<Arg>& event() const {
        engine::Object* o = owner_.get();
        if (!o || !access_)
            throw std::runtime_error(std::string(what_) + ": its " + ownerName_ + " is destroyed");
        return access_(*o);
    }

private:
    engine::Ref<engine::Object> owner_;
    engine::UIEvent<Arg>& (*access_)(engine::Object&) = nullptr;
    const char* what_ = "event";
    std::string ownerName_;
};

}  // namespace luabind
