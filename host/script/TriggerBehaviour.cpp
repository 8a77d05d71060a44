// TriggerBehaviour: reads its keys on the first frame and forwards engine events to them.
#include "host/script/TriggerBehaviour.h"

namespace GameLua {

const engine::ClassInfo& TriggerBehaviour::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<TriggerBehaviour>("TriggerBehaviour", "GameLua").base<LuaBindComponentBase>().done();
    return c;
}

void TriggerBehaviour::Start() {
    mOnTriggerEnter = readKey("onTriggerEnter");
    mOnTriggerStay = readKey("onTriggerStay");
    mOnTriggerExit = readKey("onTriggerExit");
}


void TriggerBehaviour::onDestroyed() {
    mOnTriggerEnter.reset();
    mOnTriggerStay.reset();
    mOnTriggerExit.reset();
    mLuaTable.reset();
}

}  // namespace GameLua
