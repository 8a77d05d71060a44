// LuaBindApplicationBehaviour: reads its keys on the first frame and forwards engine events to them.
#include "host/script/LuaBindApplicationBehaviour.h"

const engine::ClassInfo& LuaBindApplicationBehaviour::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<LuaBindApplicationBehaviour>("LuaBindApplicationBehaviour").base<LuaBindComponentBase>().done();
    return c;
}

void LuaBindApplicationBehaviour::Start() {
    mOnApplicationFocus = readKey("OnApplicationFocus");
    mOnApplicationPause = readKey("OnApplicationPause");
}


void LuaBindApplicationBehaviour::onDestroyed() {
    mOnApplicationFocus.reset();
    mOnApplicationPause.reset();
    mLuaTable.reset();
}
