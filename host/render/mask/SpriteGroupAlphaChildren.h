// A drawing under a group alpha: its own alpha, taken on its first frame, times the group's.
// A particle system is faded through a copy of its material, so the shared one never is.
#pragma once
#include <memory>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"

class SpriteGroupAlpha;

class SpriteGroupAlphaChildren : public engine::Component {
    SLOT_CLASS(SpriteGroupAlphaChildren)
public:
    engine::Ref<SpriteGroupAlpha> m_Parent;
    float m_AlphaValue = 1;
    std::shared_ptr<engine::Material> m_OriMaterial;
    float m_lastAlpha = -1;

    void UpdateAlpha(bool bDestroy);

    // Whether the object carries a drawing a group fades.
    static bool HasDrawing(const engine::SceneObject& o);

    void onFirstFrame() override;
    void onLateUpdate() override;
    void onDestroyed() override;

private:
    void makeCopyMaterial();
};
