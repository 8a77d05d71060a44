// A sprite-sheet animation on a UI image: frames "<prefix><number>" from an atlas, looping or
// played once.
#pragma once
#include <memory>
#include <string>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Image.h"

// Plays numbered sprites on the image that sits on the same object. The range, prefix, speed and
// loop flag describe the run, while fCdTime and nFrameIndex hold its progress, so a switch changes
// the first group and resets the second.
class UIFrameAnimation : public engine::Component {
    SLOT_CLASS(UIFrameAnimation)
public:
    std::shared_ptr<engine::SpriteAtlas> mSpriteAtlas;
    // Seconds that must be exceeded before the next step.
    float fPerFrameTime = 0.2f;
    int32_t nBeginIndex = 1;
    // The last frame is included in the run.
    int32_t nEndIndex = 10;
    std::string prefix = "_";
    bool bLoop = true;
    engine::Ref<engine::Image> mImage;
    float fCdTime = 0;
    int32_t nFrameIndex = 0;
    bool bInit = false;

    void SwitchAnimation(std::shared_ptr<engine::SpriteAtlas> mSpriteAtlas, std::string prefix, int32_t nBeginIndex,
                         int32_t nEndIndex, bool bLoop);
    // Keeps the current atlas.
    void SwitchAnimation(std::string prefix, int32_t nBeginIndex, int32_t nEndIndex, bool bLoop);
    // Keeps the current atlas and prefix.
    void SwitchAnimation(int32_t nBeginIndex, int32_t nEndIndex, bool bLoop);

    void onFirstFrame() override { Init(); }
    void onUpdate() override;

private:
    void Init();
    void ShowFrame();
};
