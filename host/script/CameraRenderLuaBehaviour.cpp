// The camera image hook of CameraRenderLuaBehaviour.
#include "host/script/CameraRenderLuaBehaviour.h"

#include "luabind/Declare.h"

namespace GameLua {

// Lets a script draw a camera's image. The setter wraps the Lua function in renderImageAction,
// which onCameraImage calls with source and destination once a material is set; the image itself
// is never touched here except in the plain copy.
SLOT_DECLARE(CameraRenderLuaBehaviour, "CameraRenderLuaBehaviour", "GameLua") {
    c.base<engine::Component>()
        .field<&CameraRenderLuaBehaviour::_Material>("_Material")
        .property("renderImageAction", &CameraRenderLuaBehaviour::GetRenderImageAction,
                  &CameraRenderLuaBehaviour::SetRenderImageAction);
}

void CameraRenderLuaBehaviour::SetRenderImageAction(const luabind::LuaFunction& f) {
    luaAction_ = f;
    if (!f.valid()) {
        renderImageAction = nullptr;
        return;
    }
    renderImageAction = [f](engine::RenderTexture& source, engine::RenderTexture& destination) {
        f.call(&source, &destination);
    };
}

void CameraRenderLuaBehaviour::onCameraImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
    if (!_Material) {
        destination.copyFrom(source);
        return;
    }
    if (renderImageAction) renderImageAction(source, destination);
}

// The closure holds its own copy of the function handle, so clearing luaAction_ alone would leave
// that copy behind.
void CameraRenderLuaBehaviour::onDestroyed() {
    renderImageAction = nullptr;
    luaAction_.reset();
}

}  // namespace GameLua
