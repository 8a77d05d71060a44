// LuaBindBasicComponent: reads its keys on the first frame and forwards engine events to them.
#include "host/script/LuaBindBasicComponent.h"

const engine::ClassInfo& LuaBindBasicComponent::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<LuaBindBasicComponent>("LuaBindBasicComponent").base<LuaBindComponentBase>().done();
    return c;
}

void LuaBindBasicComponent::Start() {
    mStart = readKey("Start");
    mOnDisable = readKey("OnDisable");
    mOnDestroy = readKey("OnDestroy");
    forward(mStart);
}

void LuaBindBasicComponent::onDisabled() { forward(mOnDisable); }

void LuaBindBasicComponent::onDestroyed() {
    forward(mOnDestroy);
    mStart.reset();
    mOnDisable.reset();
    mOnDestroy.reset();
    mLuaTable.reset();
}
