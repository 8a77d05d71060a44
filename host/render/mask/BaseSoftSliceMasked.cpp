// Slice mask over a sprite renderer: the regions in world space, written into a property block.
#include "host/render/mask/BaseSoftSliceMasked.h"

#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "host/render/BlendOption.h"
#include "luabind/Declare.h"

// Measures the mask's sprite renderer into a shape, has the mask functions cut it into regions,
// and writes the result into this component's property block. Each layout step sits between
// lists(), which lends out these shared vectors with the instance's counts, and take(), which
// stores the counts back. UpdateMask recomputes each time, while RefreshMask first compares what
// it sees with what the last update saw. Since the vectors are shared, an update has to fill them
// and write its block before another instance starts.
std::vector<glm::vec4> BaseSoftSliceMasked::uvScaleOffsetList, BaseSoftSliceMasked::_ClipRectList,
    BaseSoftSliceMasked::_TiledCountList;

SLOT_DECLARE(BaseSoftSliceMasked, "BaseSoftSliceMasked") {
    c.base<engine::Component>()
        .field<&BaseSoftSliceMasked::m_mask>("m_mask")
        .readonlyField<&BaseSoftSliceMasked::nSliceCount>("nSliceCount")
        .readonlyField<&BaseSoftSliceMasked::nTiledSliceCount>("nTiledSliceCount")
        .constant("nArrayLength", BaseSoftSliceMasked::nArrayLength)
        .method<&BaseSoftSliceMasked::UpdateMask>("UpdateMask")
        .method<&BaseSoftSliceMasked::HasSliceBorder>("HasSliceBorder")
        .enumeration<BlendOption>("BlendOption", {{"Normal", BlendOption::Normal},
                                                  {"Addictive", BlendOption::Addictive},
                                                  {"Lighten", BlendOption::Lighten}});
}

namespace {

// The layouts count border pixels as local units; a sprite drawn at another pixels-per-unit
// does not line up with its own drawing. Said once per mask sprite.
void warnPixelsPerUnit(const engine::Sprite& s) {
    // Shared by all instances and keyed by the sprite's address. A sprite at 1 pixel per unit is
    // never inserted, because the first condition already fails.
    static std::unordered_set<const engine::Sprite*> warned;
    if (s.pixelsPerUnit() != 1.0f && warned.insert(&s).second)
        engine::Log::warning("slice mask: sprite '" + s.name() + "' has " + std::to_string(s.pixelsPerUnit()) +
                             " pixels per unit; its borders are taken as local units, so the mask does not line up "
                             "with the sprite as drawn");
}
}  // namespace

// Needs a mask with a sprite; it dereferences both unchecked, so callers test first.
mask::SliceMaskShape BaseSoftSliceMasked::shape() const {
    mask::SliceMaskShape s;
    const engine::SpriteRenderer& r = *m_mask;
    const engine::Sprite& sp = *r.sprite();
    const engine::Transform& t = *r.transform();
    s.P = glm::vec2(t.position());
    s.K = glm::vec2(t.lossyScale());
    // Texture sizes serve to normalise pixel positions, so a missing texture counts as 1 by 1
    // rather than 0.
    s.textureSize = sp.texture() ? glm::vec2(sp.texture()->width(), sp.texture()->height()) : glm::vec2(1.0f);
    s.rect = sp.rect();
    s.tex = sp.textureRect();
    s.off = sp.textureRectOffset();
    s.border = sp.border();
    // Turns the pivot from pixels into a fraction of the rectangle: (32, 16) in a 64 by 64 sprite
    // gives (0.5, 0.25).
    s.pivot = sp.pivot() / glm::vec2(s.rect.width, s.rect.height);
    s.boundsSize = glm::vec2(r.bounds().size());
    s.outerSize = r.size() * s.K;
    // Any mode other than 1 or 2 is treated as 0.
    s.drawMode = int(r.drawMode()) == 1 ? 1 : int(r.drawMode()) == 2 ? 2 : 0;
    return s;
}

// Returns its own argument, so a temporary shape passed in lives only to the end of the calling
// expression. Use the result inline, as the calls below do, and do not store the reference.
const mask::SliceMaskShape& BaseSoftSliceMasked::checked(const mask::SliceMaskShape& s) const {
    if (s.drawMode != 0 && mask::HasSliceBorder(s)) warnPixelsPerUnit(*m_mask->sprite());
    return s;
}

// The vectors are lent by pointer but the counts are copied, so changes to the counts are lost
// unless take() follows.
mask::SliceMaskLists BaseSoftSliceMasked::lists() {
    mask::SliceMaskLists l{&uvScaleOffsetList, &_ClipRectList, &_TiledCountList, nSliceCount, nTiledSliceCount};
    return l;
}

void BaseSoftSliceMasked::take(const mask::SliceMaskLists& l) {
    nSliceCount = l.nSliceCount;
    nTiledSliceCount = l.nTiledSliceCount;
    // The flag is never cleared, so the warning comes once per component even if the region is
    // skipped on every frame.
    if (l.skippedZeroTile && !warnedZeroTile_) {
        warnedZeroTile_ = true;
        engine::Log::warning("slice mask on '" + (sceneObject() ? sceneObject()->name() : std::string()) +
                             "': a tiled region with a tile size of 0 is left out");
    }
}

// Fills in the border alone, leaving the rest of the shape at its defaults, so it works without
// measuring the renderer or its transform.
bool BaseSoftSliceMasked::HasSliceBorder() const {
    if (!m_mask || !m_mask->sprite()) return false;
    mask::SliceMaskShape s;
    s.border = m_mask->sprite()->border();
    return mask::HasSliceBorder(s);
}

// The return leaves the whole calling method, so a missing mask or sprite changes nothing. The
// call argument refers to the local named l. Unlike update(), a step does not reset the lists
// first.
#define SLICE_STEP(call)          \
    do {                          \
        if (!m_mask || !m_mask->sprite()) return; \
        auto l = lists();         \
        call;                     \
        take(l);                  \
    } while (0)

void BaseSoftSliceMasked::UpdateSimpleSprite() { SLICE_STEP(mask::UpdateSimpleSprite(checked(shape()), l)); }
void BaseSoftSliceMasked::UpdateSliceSprite() { SLICE_STEP(mask::UpdateSliceSprite(checked(shape()), l)); }
void BaseSoftSliceMasked::UpdateTiledSprite() { SLICE_STEP(mask::UpdateTiledSprite(checked(shape()), l)); }
void BaseSoftSliceMasked::UpdateSimpleTiled() { SLICE_STEP(mask::UpdateSimpleTiled(checked(shape()), l)); }
void BaseSoftSliceMasked::UpdateSliceQuard(int align) {
    SLICE_STEP(mask::UpdateSliceQuard(checked(shape()), align, l));
}
// The caller supplies all the measures, so this step needs no mask and skips the check the others
// make.
void BaseSoftSliceMasked::UpdateTiledQuard(glm::vec2 lo, glm::vec2 hi, glm::vec2 uvScale, glm::vec2 uvOffset, float w,
                                           float h) {
    auto l = lists();
    mask::UpdateTiledQuard(lo, hi, uvScale, uvOffset, w, h, l);
    take(l);
}
#undef SLICE_STEP

// Gathers everything an update depends on without changing anything. With no sprite, or a sprite
// without a texture, the texture is the white one, so it is comparable in each case.
BaseSoftSliceMasked::Seen BaseSoftSliceMasked::seeing() const {
    Seen s;
    s.block = m_materialProperty.get();
    s.texture = engine::Texture::white().get();
    const engine::SpriteRenderer* r = m_mask.get();
    if (r) {
        s.rendererVersion = r->version();
        s.transformVersion = r->transform()->version();
    }
    if (r && r->sprite()) {
        s.hasSprite = true;
        s.shape = shape();
        if (m_mask->sprite()->texture()) s.texture = m_mask->sprite()->texture();
    }
    return s;
}

void BaseSoftSliceMasked::update(const Seen& seen) {
    auto l = lists();
    // The lists still hold whatever the last instance left there. Without a sprite, the reset
    // values are what gets written to the block.
    mask::ResetLists(l, nArrayLength);
    if (seen.hasSprite) mask::UpdateRegions(checked(seen.shape), l);
    take(l);
    blockChanged_ = mask::WriteSliceValues(*m_materialProperty, l, seen.texture, mask::kBlockNames);
    // Recorded only after the write, so seen_ describes values the block really holds.
    seen_ = seen;
    seenTexture_.reset(seen.texture);
    seenMask_ = m_mask;
}

void BaseSoftSliceMasked::UpdateMask() {
    if (!m_materialProperty) m_materialProperty = std::make_unique<engine::PropertyBlock>();
    update(seeing());
}

void BaseSoftSliceMasked::RefreshMask() {
    if (!m_materialProperty) m_materialProperty = std::make_unique<engine::PropertyBlock>();
    // The same mask renderer, and neither it nor its transform changed: nothing to read.
    const engine::SpriteRenderer* r = m_mask.get();
    // The cheap path compares versions and pointers without measuring the shape. The null test
    // must stay first, as the later terms dereference r; with no mask the full comparison below
    // decides.
    if (r && seen_.block == m_materialProperty.get() && seenMask_.get() == r && r->version() == seen_.rendererVersion &&
        r->transform()->version() == seen_.transformVersion) {
        blockChanged_ = false;
        return;
    }
    // A version may move although nothing measured here did, for example on a shift along z, which
    // shape() drops. The measures themselves are therefore compared before recomputing. On the
    // first call seen_.block is null, which forces a full update.
    const Seen now = seeing();
    // The block pointer is part of what was seen: a block made anew holds none of the values.
    if (seen_.block && now.block == seen_.block && now.hasSprite == seen_.hasSprite &&
        now.texture == seenTexture_.get() && now.shape == seen_.shape) {
        // Takes over the new versions, so the next call can leave by the cheap path again.
        seen_ = now;
        seenMask_ = m_mask;
        blockChanged_ = false;
        return;
    }
    update(now);
}
