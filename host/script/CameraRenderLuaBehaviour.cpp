// The camera image hook of CameraRenderLuaBehaviour.
#include "host/script/CameraRenderLuaBehaviour.h"

namespace GameLua {

const engine::ClassInfo& CameraRenderLuaBehaviour::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<CameraRenderLuaBehaviour>("CameraRenderLuaBehaviour", "GameLua")
                                            .field("_Material", &CameraRenderLuaBehaviour::_Material)
                                            .done();
    return c;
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

void CameraRenderLuaBehaviour::onDestroyed() {
    renderImageAction = nullptr;
    luaAction_.reset();
}

}  // namespace GameLua
