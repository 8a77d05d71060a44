// The typed base of the forwarding components: only the static Bind, which adds a T to an
// object and hands it the table. The keys are read on the component's first frame.
#pragma once
#include "engine/core/SceneObject.h"
#include "host/script/LuaBindComponentBase.h"
#include "luabind/Declare.h"

template <class T>
class LuaBindComponentGenericsBase : public LuaBindComponentBase {
public:
    static T* Bind(engine::SceneObject& obj, const luabind::LuaTable& mLuaTable) {
        T* c = obj.addComponent<T>();
        if (c) c->mLuaTable = mLuaTable;
        return c;
    }
};

// What every forwarding component's declaration starts with: its base and the static Bind.
template <class T>
void declareBound(luabind::Declaration<T>& c) {
    c.template base<LuaBindComponentBase>().template staticFunction<&T::Bind>("Bind")
        .params({"obj", "mLuaTable"});
}
