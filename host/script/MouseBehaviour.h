// Forwards the seven mouse events of its object's collider to the bound table.
#pragma once
#include "host/script/LuaBindComponentGenericsBase.h"

namespace GameLua {

class MouseBehaviour : public LuaBindComponentGenericsBase<MouseBehaviour> {
    SLOT_CLASS(MouseBehaviour)
public:
    // Reads the keys (also callable by scripts to read them again).
    void Start() { readKeys(kKeys); }
    void onFirstFrame() override { Start(); }
    void onPointerEnter() override { forward(key(kOnMouseEnter)); }
    void onPointerOver() override { forward(key(kOnMouseOver)); }
    void onPointerDown() override { forward(key(kOnMouseDown)); }
    void onPointerDrag() override { forward(key(kOnMouseDrag)); }
    void onPointerUp() override { forward(key(kOnMouseUp)); }
    void onPointerExit() override { forward(key(kOnMouseExit)); }
    void onPointerUpAsButton() override { forward(key(kOnMouseUpAsButton)); }
    void onDestroyed() override { releaseKeys(); }

private:
    enum Key { kOnMouseEnter, kOnMouseOver, kOnMouseDown, kOnMouseDrag, kOnMouseUp, kOnMouseExit, kOnMouseUpAsButton };
    static constexpr const char* kKeys[] = {
        "onMouseEnter",
        "onMouseOver",
        "onMouseDown",
        "onMouseDrag",
        "onMouseUp",
        "onMouseExit",
        "onMouseUpAsButton",
    };
};

}  // namespace GameLua
