// The emoji picker: the open button shows the first sprite, each copy of the template one.
#include "host/text/RichTextEmojShow.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/text/TextSpriteSheet.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "luabind/Declare.h"

// Builds a grid of emoji buttons by copying a template once per sprite of the sheet, and shows the
// first sprite on the open button. The build runs once, on the first frame or on an earlier call,
// and needs the sheet, template and parent to be set by then. Pictures are chosen by a sprite's
// position in the sheet, while a click reports the sprite's id.
bool RichTextEmojShow::SpriteUV(const engine::TextSpriteSheet& sheet, int index, engine::Rect& out) {
    if (!sheet.texture || index < 0 || size_t(index) >= sheet.sprites.size()) return false;
    const float W = float(sheet.texture->width()), H = float(sheet.texture->height());
    if (W <= 0 || H <= 0) return false;
    // In a 512 by 512 picture, a 64-wide and 64-high sprite at x 64, y 0 gives u 0.125 and v (512
    // - 0 - 64) / 512 = 0.875, each side 0.125 long.
    const engine::Rect& r = sheet.sprites[size_t(index)].rect;
    // Sheet rectangles count y from the top of the picture; UVs run bottom to top.
    out = {r.x / W, (H - r.y - r.height) / H, r.width / W, r.height / H};
    return true;
}

// Leaves the image as it was when the index or texture is unusable. The sheet itself must be set,
// which Init checks before calling.
void RichTextEmojShow::Show(engine::RawImage& image, int index) const {
    engine::Rect uv;
    if (!SpriteUV(*mSpriteAsset, index, uv)) return;
    image.texture = mSpriteAsset->texture;
    image.uvRect = uv;
}

void RichTextEmojShow::Init() {
    if (bInit) return;
    const std::string me = sceneObject() ? sceneObject()->name() : std::string();
    if (!mSpriteAsset || mSpriteAsset->sprites.empty() || !mSpriteAsset->texture) {
        engine::Log::error("RichTextEmojShow \"" + me + "\": the sprite asset has no sprites; no emoji picker built");
        return;
    }
    if (!mEmojTemplate || !mItemParent) {
        engine::Log::error("RichTextEmojShow \"" + me + "\": no emoji template or item parent; no emoji picker built");
        return;
    }
    // Set only after the checks above, so a call made before the parts were assigned can be
    // repeated later.
    bInit = true;
    if (OpenBtnImage) Show(*OpenBtnImage, 0);
    // The template serves only as a pattern and is hidden; each copy is switched on separately
    // below.
    mEmojTemplate->setActive(false);
    engine::World* w = world();
    if (!w) return;
    for (size_t k = 0; k < mSpriteAsset->sprites.size(); ++k) {
        // The id need not equal the index k, so it is captured by value for the click and also
        // used in the copy's name.
        const int id = mSpriteAsset->sprites[k].id;
        engine::SceneObject* copy = w->instantiate(*mEmojTemplate, mItemParent->sceneObject(), false);
        if (!copy) continue;
        copy->transform()->setLocalScale({1, 1, 1});
        copy->setActive(true);
        if (auto* image = copy->getComponent<engine::RawImage>()) Show(*image, int(k));
        copy->setName("sprite_" + std::to_string(id));
        if (auto* button = copy->getComponent<engine::Button>())
            button->onClick.AddListener(engine::Listener<engine::NoArg>(
                {this, copy}, [self = engine::Ref<RichTextEmojShow>(this), id](const engine::NoArg&) {
                    // The callback set at the moment of the click; none once the picker is gone.
                    if (self && self->mClickFunc) {
                        // Calls a copy, because the callback may itself replace or clear
                        // mClickFunc, which would destroy the function while it runs.
                        auto f = self->mClickFunc;
                        f(id);
                    }
                }));
    }
}

SLOT_DECLARE(RichTextEmojShow, "RichTextEmojShow") {
    c.base<engine::Component>()
        .field<&RichTextEmojShow::OpenBtnImage>("OpenBtnImage")
        .field<&RichTextEmojShow::mItemParent>("mItemParent")
        .field<&RichTextEmojShow::mEmojTemplate>("mEmojTemplate")
        .field<&RichTextEmojShow::mSpriteAsset>("mSpriteAsset")
        .field<&RichTextEmojShow::mClickFunc>("mClickFunc")
        .params({}, "fun(id: integer)")
        .method<&RichTextEmojShow::Init>("Init");
}
