// LuaBindUpdateComponent: reads its keys on the first frame and forwards engine events to them.
#include "host/script/LuaBindUpdateComponent.h"

const engine::ClassInfo& LuaBindUpdateComponent::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<LuaBindUpdateComponent>("LuaBindUpdateComponent").base<LuaBindComponentBase>().done();
    return c;
}

void LuaBindUpdateComponent::Start() {
    mUpdate = readKey("Update");
    mUpdateCall = cacheCall(mUpdate);
}

void LuaBindUpdateComponent::onDestroyed() {
    mUpdate.reset();
    mUpdateCall = {};
    mLuaTable.reset();
}
