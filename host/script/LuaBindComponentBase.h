// The base of every component that carries a script's table: the bound table and the
// operations that take bindings off an object again.
#pragma once
#include <memory>
#include <utility>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/scene/SceneObject.h"
#include "host/script/LuaCallFrame.h"
#include "luabind/LuaRef.h"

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
    // The cached handle of a key: empty when the table has no function there.
    luabind::LuaFunction readKey(const char* key) const { return mLuaTable.getFunction(key); }
    // Calls a cached handle with the table first; a missing key or a closed environment is no
    // call and no error. Script errors are logged by the binding layer with their traceback.
    template <class... A>
    void forward(const luabind::LuaFunction& f, A&&... args) const {
        if constexpr (sizeof...(A) == 0) forwardNoArgs(f);
        else if (f.valid()) f.call(mLuaTable, std::forward<A>(args)...);
    }

    // A handle's registry slots, taken once for a per-frame call. The table's handle is held
    // here, so its slot stays valid and no other table can take its address.
    struct CachedCall {
        const luabind::EnvShared* env = nullptr;
        std::shared_ptr<luabind::RefCore> table;
        int fnRef = -1;
        int tableRef = -1;
    };
    CachedCall cacheCall(const luabind::LuaFunction& f) const;
    void forwardCached(const CachedCall& c, const luabind::LuaFunction& f) const {
        if (!c.env || !c.env->L) return;
        if (mLuaTable.core() == c.table) callSlots(c.env->L, c.fnRef, c.tableRef);
        else forwardNoArgs(f);  // scripts set another table since the keys were read
    }

private:
    // The per-frame path: registry slots pushed directly, one protected call.
    void forwardNoArgs(const luabind::LuaFunction& f) const;
    static void callSlots(lua_State* L, int fnRef, int tableRef) { LuaCallFrame::call(L, fnRef, tableRef); }
};
