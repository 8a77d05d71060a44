// Slice mask over a UI image: the regions of the image's world rectangle, into a property block.
#include "host/render/mask/BaseUISoftSliceMasked.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "luabind/Declare.h"

// Does for a UI image what the sprite-renderer base does for a sprite: shape() measures it, the
// mask functions fill the lists, and the result goes into a property block. These vectors are
// shared among the instances of this base but separate from the other base's, so one update must
// finish before the next begins. UpdateMask measures and recomputes on each call, and
// blockChanged_ tells derived classes whether the block was altered.
std::vector<glm::vec4> BaseUISoftSliceMasked::uvScaleOffsetList, BaseUISoftSliceMasked::_ClipRectList,
    BaseUISoftSliceMasked::_TiledCountList;

SLOT_DECLARE(BaseUISoftSliceMasked, "BaseUISoftSliceMasked") {
    c.base<engine::Component>()
        .field<&BaseUISoftSliceMasked::m_mask>("m_mask")
        .readonlyField<&BaseUISoftSliceMasked::nSliceCount>("nSliceCount")
        .readonlyField<&BaseUISoftSliceMasked::nTiledSliceCount>("nTiledSliceCount")
        .constant("nArrayLength", BaseUISoftSliceMasked::nArrayLength)
        .readonly("maskBounds", &BaseUISoftSliceMasked::maskBounds)
        .readonly("maskPivot", &BaseUISoftSliceMasked::maskPivot)
        .method<&BaseUISoftSliceMasked::UpdateMask>("UpdateMask")
        .method<&BaseUISoftSliceMasked::HasSliceBorder>("HasSliceBorder");
}

// Room for the four corners that shape() has written through a raw pointer.
void BaseUISoftSliceMasked::onCreated() { m_worldCornors.assign(4, glm::vec3(0.0f)); }

// Taking the minimum and maximum keeps the box valid for a mirrored rectangle: corners (5, 0) and
// (1, 3) give (1, 0) to (5, 3). Without a mask or rect transform the bounds are the default ones.
engine::RenderBounds BaseUISoftSliceMasked::maskBounds() const {
    engine::RectTransform* rt = m_mask ? m_mask->rectTransform() : nullptr;
    if (!rt) return {};
    const auto c = rt->worldCorners();
    return engine::RenderBounds::fromMinMax(glm::min(c[0], c[2]), glm::max(c[0], c[2]));
}

// Falls back to the middle when there is no rectangle to ask.
glm::vec2 BaseUISoftSliceMasked::maskPivot() const {
    engine::RectTransform* rt = m_mask ? m_mask->rectTransform() : nullptr;
    return rt ? rt->pivot() : glm::vec2(0.5f);
}

// Needs a mask with a sprite, which callers check. It is not const because it refreshes
// m_worldCornors on the way.
mask::SliceMaskShape BaseUISoftSliceMasked::shape() {
    mask::SliceMaskShape s;
    const engine::Image& image = *m_mask;
    const engine::Sprite& sp = *image.sprite;
    const engine::Transform& t = *image.transform();
    if (engine::RectTransform* rt = image.rectTransform()) {
        // The vector is public and may have been shortened since creation; the call below gets
        // only a pointer and cannot check the length.
        if (m_worldCornors.size() < 4) m_worldCornors.assign(4, glm::vec3(0.0f));
        rt->getWorldCorners(m_worldCornors.data());
    }
    s.ui = true;
    s.P = glm::vec2(t.position());
    s.K = glm::vec2(t.lossyScale());
    s.textureSize = sp.texture() ? glm::vec2(sp.texture()->width(), sp.texture()->height()) : glm::vec2(1.0f);
    s.rect = sp.rect();
    s.tex = sp.textureRect();
    s.off = sp.textureRectOffset();
    s.border = sp.border();
    s.pivot = maskPivot();
    // The box comes from world corners and so already includes the scale; multiplying by K here
    // would apply it twice.
    s.boundsSize = s.outerSize = glm::vec2(maskBounds().size());
    // Image types other than tiled and sliced are laid out as simple ones.
    s.drawMode = image.type == engine::ImageType::Tiled ? 2 : image.type == engine::ImageType::Sliced ? 1 : 0;
    // Literal: the unscaled size delta against the borders in pixels.
    const glm::vec2 delta = image.rectTransform() ? image.rectTransform()->sizeDelta() : glm::vec2(0.0f);
    // True when the two facing borders use up the whole size, equality included. With border.x and
    // border.z both 20, a width of 40 is narrow and 41 is not. Without a rect transform the delta
    // is 0, so borders of 0 or more set both flags.
    s.narrow = delta.x <= s.border.x + s.border.z;
    s.low = delta.y <= s.border.y + s.border.w;
    return s;
}

// Hands out copies of the counts, so take() has to follow for new ones to be kept.
mask::SliceMaskLists BaseUISoftSliceMasked::lists() {
    return {&uvScaleOffsetList, &_ClipRectList, &_TiledCountList, nSliceCount, nTiledSliceCount};
}

// Copies the counts back and reports a skipped region once in this component's lifetime.
void BaseUISoftSliceMasked::take(const mask::SliceMaskLists& l) {
    nSliceCount = l.nSliceCount;
    nTiledSliceCount = l.nTiledSliceCount;
    if (l.skippedZeroTile && !warnedZeroTile_) {
        warnedZeroTile_ = true;
        engine::Log::warning("slice mask on '" + (sceneObject() ? sceneObject()->name() : std::string()) +
                             "': a tiled region with a tile size of 0 is left out");
    }
}

bool BaseUISoftSliceMasked::HasSliceBorder() const {
    if (!m_mask || !m_mask->sprite) return false;
    mask::SliceMaskShape s;
    s.border = m_mask->sprite->border();
    return mask::HasSliceBorder(s);
}

// A missing mask or sprite returns from the calling method itself, before the shape is measured.
// The lists are not reset here; only UpdateMask does that.
#define SLICE_STEP(call)                            \
    do {                                            \
        if (!m_mask || !m_mask->sprite) return;     \
        auto l = lists();                           \
        call;                                       \
        take(l);                                    \
    } while (0)

void BaseUISoftSliceMasked::UpdateSimpleSprite() { SLICE_STEP(mask::UpdateSimpleSprite(shape(), l)); }
void BaseUISoftSliceMasked::UpdateSliceSprite() { SLICE_STEP(mask::UpdateSliceSprite(shape(), l)); }
void BaseUISoftSliceMasked::UpdateTiledSprite() { SLICE_STEP(mask::UpdateTiledSprite(shape(), l)); }
void BaseUISoftSliceMasked::UpdateSimpleTiled() { SLICE_STEP(mask::UpdateSimpleTiled(shape(), l)); }
void BaseUISoftSliceMasked::UpdateSliceQuard(int align) { SLICE_STEP(mask::UpdateSliceQuard(shape(), align, l)); }
// Works purely from its arguments, so it runs even without a mask.
void BaseUISoftSliceMasked::UpdateTiledQuard(glm::vec2 lo, glm::vec2 hi, glm::vec2 uvScale, glm::vec2 uvOffset, float w,
                                             float h) {
    auto l = lists();
    mask::UpdateTiledQuard(lo, hi, uvScale, uvOffset, w, h, l);
    take(l);
}
#undef SLICE_STEP

void BaseUISoftSliceMasked::UpdateMask() {
    if (!m_materialProperty) m_materialProperty = std::make_unique<engine::PropertyBlock>();
    auto l = lists();
    // The reset must come before the regions, as the shared lists may hold another instance's
    // values. It also determines what is written when there is no sprite.
    mask::ResetLists(l, nArrayLength);
    // Set afresh on each update, so a mask that loses its sprite does not leave the previous
    // texture's pointer behind.
    maskTexture_ = engine::Texture::white().get();
    if (m_mask && m_mask->sprite) {
        mask::UpdateRegions(shape(), l);
        if (m_mask->sprite->texture()) maskTexture_ = m_mask->sprite->texture();
    }
    // Stores the counts the regions produced; the write below still reads them from l.
    take(l);
    blockChanged_ = mask::WriteSliceValues(*m_materialProperty, l, maskTexture_, mask::kBlockNames);
}
