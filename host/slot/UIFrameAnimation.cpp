// UIFrameAnimation: frame stepping and switching.
#include "host/slot/UIFrameAnimation.h"

#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "luabind/Declare.h"

// A frame counter runs from nBeginIndex to nEndIndex, and ShowFrame puts the atlas sprite named
// after it into the image. onUpdate collects time and advances the counter; the SwitchAnimation
// overloads pass down to the shortest one, which restarts it. Init runs once, from the first frame
// or from an earlier switch, whichever comes first.
SLOT_DECLARE(UIFrameAnimation, "UIFrameAnimation") {
    using U = UIFrameAnimation;
    c.base<engine::Component>()
        .field<&U::mSpriteAtlas>("mSpriteAtlas")
        .field<&U::fPerFrameTime>("fPerFrameTime")
        .field<&U::nBeginIndex>("nBeginIndex")
        .field<&U::nEndIndex>("nEndIndex")
        .field<&U::prefix>("prefix")
        .field<&U::bLoop>("bLoop")
        .field<&U::mImage>("mImage")
        .field<&U::fCdTime>("fCdTime")
        .field<&U::nFrameIndex>("nFrameIndex")
        .field<&U::bInit>("bInit")
        .method<static_cast<void (U::*)(std::shared_ptr<engine::SpriteAtlas>, std::string, int32_t, int32_t, bool)>(
            &U::SwitchAnimation)>("SwitchAnimation")
        .params({"mSpriteAtlas", "prefix", "nBeginIndex", "nEndIndex", "bLoop"})
        .method<static_cast<void (U::*)(std::string, int32_t, int32_t, bool)>(&U::SwitchAnimation)>("SwitchAnimation")
        .params({"prefix", "nBeginIndex", "nEndIndex", "bLoop"})
        .method<static_cast<void (U::*)(int32_t, int32_t, bool)>(&U::SwitchAnimation)>("SwitchAnimation")
        .params({"nBeginIndex", "nEndIndex", "bLoop"});
}

// The flag is set on the first call, so a first frame that follows an early switch does not
// restart the animation.
void UIFrameAnimation::Init() {
    if (bInit) return;
    bInit = true;
    mImage.reset(sceneObject()->getComponent<engine::Image>());
    fCdTime = 0;
    nFrameIndex = nBeginIndex;
    ShowFrame();
}

void UIFrameAnimation::ShowFrame() {
    engine::Image* image = mImage.get();
    if (!image) return;
    std::shared_ptr<engine::Sprite> found;
    if (mSpriteAtlas) {
        // The number is not padded: prefix "_" and frame 3 look for "_3", not "_03".
        const std::string name = prefix + std::to_string(nFrameIndex);
        for (const auto& s : mSpriteAtlas->sprites)
            if (s && s->name() == name) {
                found = s;
                break;
            }
    }
    // When no sprite matches, or there is no atlas, the image's sprite is cleared.
    image->sprite = std::move(found);
}

void UIFrameAnimation::onUpdate() {
    // A one-shot run ends with the counter at nEndIndex + 1, which stops the stepping and leaves
    // the last frame on show.
    if (!bLoop && nFrameIndex > nEndIndex) return;
    fCdTime += float(world()->time().deltaTime);
    if (fCdTime > fPerFrameTime) {
        // Time beyond the limit is dropped, so a long update advances by one frame at most.
        fCdTime = 0;
        ShowFrame();
        // The counter names the frame the next step will draw. With frames 1 to 3, drawing 3 sets
        // it to 1 when looping and to 4 otherwise.
        if (bLoop && nFrameIndex >= nEndIndex) nFrameIndex = nBeginIndex;
        else ++nFrameIndex;
    }
}

// The atlas is kept, so the shorter overloads go on using it.
void UIFrameAnimation::SwitchAnimation(std::shared_ptr<engine::SpriteAtlas> atlas, std::string framePrefix,
                                       int32_t begin, int32_t end, bool loop) {
    mSpriteAtlas = std::move(atlas);
    SwitchAnimation(std::move(framePrefix), begin, end, loop);
}

void UIFrameAnimation::SwitchAnimation(std::string framePrefix, int32_t begin, int32_t end, bool loop) {
    prefix = std::move(framePrefix);
    SwitchAnimation(begin, end, loop);
}

void UIFrameAnimation::SwitchAnimation(int32_t begin, int32_t end, bool loop) {
    nBeginIndex = begin;
    nEndIndex = end;
    bLoop = loop;
    nFrameIndex = nBeginIndex;
    fCdTime = 0;
    // On the first call Init finds the image, so the new range must be set before it. On later
    // calls it returns at once, and the ShowFrame below does the drawing.
    Init();
    ShowFrame();
}
