// Unbinding (deferred to the end of the frame like any other destroy) and the calls that
// forward engine events to the bound table.
#include "host/script/LuaBindComponentBase.h"

#include <string>

#include "engine/core/Log.h"
#include "luabind/Core.h"

const engine::ClassInfo& LuaBindComponentBase::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<LuaBindComponentBase>("LuaBindComponentBase").done();
    return c;
}

void LuaBindComponentBase::UnBind(engine::SceneObject* obj, const luabind::LuaTable& mLuaTable) {
    if (!engine::isAlive(obj)) return;
    for (auto* c : obj->getComponents<LuaBindComponentBase>())
        if (c->mLuaTable == mLuaTable) engine::Object::destroy(c);
}

void LuaBindComponentBase::UnBindAll(engine::SceneObject* obj) {
    if (!engine::isAlive(obj)) return;
    for (auto* c : obj->getComponents<LuaBindComponentBase>()) engine::Object::destroy(c);
}

LuaBindComponentBase::CachedCall LuaBindComponentBase::cacheCall(const luabind::LuaFunction& f) const {
    CachedCall c;
    const luabind::RefCore* fn = f.core().get();
    const auto& table = mLuaTable.core();
    if (!fn || !fn->env->L) return c;
    c.env = fn->env.get();
    c.fnRef = fn->ref;
    c.table = table;
    c.tableRef = table && table->env == fn->env ? table->ref : LUA_REFNIL;
    return c;
}

void LuaBindComponentBase::forwardNoArgs(const luabind::LuaFunction& f) const {
    const luabind::RefCore* fn = f.core().get();
    if (!fn || !fn->env->L) return;  // no such key, or the environment is closed
    const luabind::RefCore* table = mLuaTable.core().get();
    callSlots(fn->env->L, fn->ref, table && table->env == fn->env ? table->ref : LUA_REFNIL);
}

