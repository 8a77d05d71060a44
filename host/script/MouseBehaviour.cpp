// MouseBehaviour: reads its keys on the first frame and forwards engine events to them.
#include "host/script/MouseBehaviour.h"

namespace GameLua {

const engine::ClassInfo& MouseBehaviour::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<MouseBehaviour>("MouseBehaviour", "GameLua").base<LuaBindComponentBase>().done();
    return c;
}

void MouseBehaviour::Start() {
    mOnMouseEnter = readKey("onMouseEnter");
    mOnMouseOver = readKey("onMouseOver");
    mOnMouseDown = readKey("onMouseDown");
    mOnMouseDrag = readKey("onMouseDrag");
    mOnMouseUp = readKey("onMouseUp");
    mOnMouseExit = readKey("onMouseExit");
    mOnMouseUpAsButton = readKey("onMouseUpAsButton");
}


void MouseBehaviour::onDestroyed() {
    mOnMouseEnter.reset();
    mOnMouseOver.reset();
    mOnMouseDown.reset();
    mOnMouseDrag.reset();
    mOnMouseUp.reset();
    mOnMouseExit.reset();
    mOnMouseUpAsButton.reset();
    mLuaTable.reset();
}

}  // namespace GameLua
