// Unbinding (deferred to the end of the frame like any other destroy) and the keys of the
// forwarding components.
#include "host/script/LuaBindComponentBase.h"

#include "engine/core/Log.h"
#include "luabind/Declare.h"

// Holds what the table-carrying components share: taking them off an object by table or all at
// once, and caching the table's functions as keys. A derived component calls readKeys on its first
// frame, forwards through key(i), and calls releaseKeys when destroyed.
SLOT_DECLARE(LuaBindComponentBase, "LuaBindComponentBase") {
    c.base<engine::Component>()
        .field<&LuaBindComponentBase::mLuaTable>("mLuaTable")
        .staticFunction<&LuaBindComponentBase::UnBind>("UnBind")
        .params({"obj", "mLuaTable"})
        .staticFunction<&LuaBindComponentBase::UnBindAll>("UnBindAll")
        .params({"obj"});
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

const luabind::MethodCall LuaBindComponentBase::kNoKey;

void LuaBindComponentBase::readKeys(std::span<const char* const> names) {
    // Cleared first so that reading again replaces the keys; appended ones would leave key(i) on
    // the old functions.
    keys_.clear();
    keys_.reserve(names.size());
    for (const char* name : names) keys_.emplace_back(mLuaTable, name);
}

void LuaBindComponentBase::releaseKeys() {
    // From here key(i) yields kNoKey, so a late forward calls nothing.
    keys_.clear();
    mLuaTable.reset();
}
