// Forwards the seven mouse events of its object's collider to the bound table.
#pragma once
#include "host/script/LuaBindComponentGenericsBase.h"

namespace GameLua {

class MouseBehaviour : public LuaBindComponentGenericsBase<MouseBehaviour> {
    SLOT_CLASS(MouseBehaviour)
public:
    // Reads the keys (also callable by scripts to read them again).
    void Start();
    void onFirstFrame() override { Start(); }
    void onPointerEnter() override { forward(mOnMouseEnter); }
    void onPointerOver() override { forward(mOnMouseOver); }
    void onPointerDown() override { forward(mOnMouseDown); }
    void onPointerDrag() override { forward(mOnMouseDrag); }
    void onPointerUp() override { forward(mOnMouseUp); }
    void onPointerExit() override { forward(mOnMouseExit); }
    void onPointerUpAsButton() override { forward(mOnMouseUpAsButton); }
    void onDestroyed() override;

private:
    luabind::LuaFunction mOnMouseEnter;
    luabind::LuaFunction mOnMouseOver;
    luabind::LuaFunction mOnMouseDown;
    luabind::LuaFunction mOnMouseDrag;
    luabind::LuaFunction mOnMouseUp;
    luabind::LuaFunction mOnMouseExit;
    luabind::LuaFunction mOnMouseUpAsButton;
};

}  // namespace GameLua
