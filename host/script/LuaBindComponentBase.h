// The base of every component that carries a script's table: the bound table, the operations
// that take bindings off an object again, and the keys the forwarding components read from the
// table on their first frame and drop on destroy.
#pragma once
#include <span>
#include <utility>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "luabind/LuaRef.h"
#include "luabind/MethodCall.h"

class LuaBindComponentBase : public engine::Component {
    SLOT_CLASS(LuaBindComponentBase)
public:
    luabind::LuaTable mLuaTable;

    // Destroys every bound component on obj whose table is that very table (not an equal
    // one), of every kind. Nothing happens for none.
    static void UnBind(engine::SceneObject* obj, const luabind::LuaTable& mLuaTable);
    // Destroys every bound component on obj.
    static void UnBindAll(engine::SceneObject* obj);

protected:
    // Reads the table's functions under `names`; key(i) is then the one under names[i].
    void readKeys(std::span<const char* const> names);
    // The keys and the table let go (the forwarding components do it on destroy).
    void releaseKeys();
    // Empty before the keys are read.
    const luabind::MethodCall& key(size_t i) const { return i < keys_.size() ? keys_[i] : kNoKey; }

    // Calls a key's function with the table first; a missing key or a closed environment is
    // no call and no error. Script errors are logged by the binding layer with their traceback.
    void forward(const luabind::MethodCall& k) const {
        if (k.isFor(mLuaTable)) k();
        else if (k.valid()) k.function().call(mLuaTable);  // scripts set another table since the keys were read
    }
    template <class... A>
    void forward(const luabind::MethodCall& k, A&&... args) const {
        if (k.valid()) k.function().call(mLuaTable, std::forward<A>(args)...);
    }

private:
    static const luabind::MethodCall kNoKey;
    std::vector<luabind::MethodCall> keys_;
};
