// Fades a whole tree of sprites, texts and particle systems by one number: on its first frame it
// gives every drawing beneath it a member that multiplies the drawing's own alpha by the group's.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

class SpriteGroupAlpha : public engine::Component {
    SLOT_CLASS(SpriteGroupAlpha)
public:
    float m_fAlpha = 1;

    void onFirstFrame() override;
    void onDestroyed() override;
};
