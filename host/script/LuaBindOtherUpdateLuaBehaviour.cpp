// LuaBindOtherUpdateLuaBehaviour: reads its keys on the first frame and forwards engine events to them.
#include "host/script/LuaBindOtherUpdateLuaBehaviour.h"

const engine::ClassInfo& LuaBindOtherUpdateLuaBehaviour::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<LuaBindOtherUpdateLuaBehaviour>("LuaBindOtherUpdateLuaBehaviour").base<LuaBindComponentBase>().done();
    return c;
}

void LuaBindOtherUpdateLuaBehaviour::Start() {
    mFixedUpdate = readKey("FixedUpdate");
    mLateUpdate = readKey("LateUpdate");
}


void LuaBindOtherUpdateLuaBehaviour::onDestroyed() {
    mFixedUpdate.reset();
    mLateUpdate.reset();
    mLuaTable.reset();
}
