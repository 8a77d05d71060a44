// Sits on a camera and hands the camera's image to a script-set function when a material is
// given; without one the image passes through unchanged.
#pragma once
#include <functional>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/RenderTexture.h"
#include "luabind/LuaRef.h"

namespace GameLua {

class CameraRenderLuaBehaviour : public engine::Component {
    SLOT_CLASS(CameraRenderLuaBehaviour)
public:
    using RenderImageAction = std::function<void(engine::RenderTexture& source, engine::RenderTexture& destination)>;

    engine::Ref<engine::Object> _Material;  // the effect's material, or none
    RenderImageAction renderImageAction;

    // Sets renderImageAction to a Lua function (empty clears it) and keeps the handle, so
    // scripts read back what they set.
    void SetRenderImageAction(const luabind::LuaFunction& f);
    const luabind::LuaFunction& GetRenderImageAction() const { return luaAction_; }

    // No material: copy through. A material and an action: the action draws. A material and
    // no action: nothing is drawn into the destination.
    void onCameraImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;
    void onDestroyed() override;

private:
    luabind::LuaFunction luaAction_;
};

}  // namespace GameLua
