// CollisionBehaviour: reads its keys on the first frame and forwards engine events to them.
#include "host/script/CollisionBehaviour.h"

namespace GameLua {

const engine::ClassInfo& CollisionBehaviour::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<CollisionBehaviour>("CollisionBehaviour", "GameLua").base<LuaBindComponentBase>().done();
    return c;
}

void CollisionBehaviour::Start() {
    mOnCollisionEnter = readKey("onCollisionEnter");
    mOnCollisionStay = readKey("onCollisionStay");
    mOnCollisionExit = readKey("onCollisionExit");
}


void CollisionBehaviour::onDestroyed() {
    mOnCollisionEnter.reset();
    mOnCollisionStay.reset();
    mOnCollisionExit.reset();
    mLuaTable.reset();
}

}  // namespace GameLua
