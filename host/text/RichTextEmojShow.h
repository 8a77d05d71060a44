// An emoji picker built once from the rich-text sprite sheet: one button per sprite, each
// calling back with the sprite's id.
#pragma once
#include <functional>
#include <memory>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"

namespace engine {
class RawImage;
class Transform;
class SceneObject;
class TextSpriteSheet;
}  // namespace engine

class RichTextEmojShow : public engine::Component {
    SLOT_CLASS(RichTextEmojShow)
public:
    engine::Ref<engine::RawImage> OpenBtnImage;
    engine::Ref<engine::Transform> mItemParent;
    engine::Ref<engine::SceneObject> mEmojTemplate;
    std::shared_ptr<engine::TextSpriteSheet> mSpriteAsset;
    std::function<void(int)> mClickFunc;
    bool bInit = false;

    void Init();
    void onFirstFrame() override { Init(); }

    // The sheet's part showing sprite `id` as a raw image's UV rectangle (v up).
    static bool SpriteUV(const engine::TextSpriteSheet& sheet, int index, engine::Rect& out);

private:
    void Show(engine::RawImage& image, int index) const;
};
