// The slice-mask base for a sprite-renderer mask: each update cuts the mask into up to nine
// world rectangles and writes them, with their texture parts, into the member's property block.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/SpriteRenderer.h"
#include "host/render/mask/SliceMaskRegions.h"

class BaseSoftSliceMasked : public engine::Component {
    SLOT_CLASS(BaseSoftSliceMasked)
public:
    enum class SlicePosition {
        Center = 0, TopLeft, TopCenter, TopRight, LeftCenter, RightCenter, BottomLeft, BottomCenter, BottomRight, Size
    };
    static constexpr int nArrayLength = 9;

    engine::Ref<engine::SpriteRenderer> m_mask;
    std::unique_ptr<engine::PropertyBlock> m_materialProperty;

    // Scratch shared by every instance of this base and its members: refilled and copied into
    // one block within one update.
    static std::vector<glm::vec4> uvScaleOffsetList, _ClipRectList, _TiledCountList;
    int nSliceCount = 0;
    int nTiledSliceCount = 0;

    void UpdateMask();
    // The members' per-frame update: the regions depend on the mask's measures and texture
    // alone, so while those are what the last update saw its values stand and nothing is
    // recomputed (the result is the same as `UpdateMask`'s).
    void RefreshMask();
    bool HasSliceBorder() const;
    void UpdateSimpleSprite();
    void UpdateSliceSprite();
    void UpdateTiledSprite();
    void UpdateSimpleTiled();
    void UpdateSliceQuard(int align);
    void UpdateTiledQuard(glm::vec2 maskAreaMin, glm::vec2 maskAreaMax, glm::vec2 uvScale, glm::vec2 uvOffset,
                          float fTiledWith, float fTiledHeight);

    void onFirstFrame() override = 0;

protected:
    // Whether the last update wrote into the block (a steady mask writes nothing).
    bool blockChanged_ = false;

private:
    mask::SliceMaskShape shape() const;
    // `s`, after warning (once per sprite) when its borders will not line up with the drawing.
    const mask::SliceMaskShape& checked(const mask::SliceMaskShape& s) const;
    mask::SliceMaskLists lists();
    void take(const mask::SliceMaskLists& l);
    // What the last update read: the mask's measures, whether it had a sprite, its texture, the
    // block written, and the versions of the mask renderer and its transform.
    struct Seen {
        mask::SliceMaskShape shape;
        bool hasSprite = false;
        const engine::Texture* texture = nullptr;
        const engine::PropertyBlock* block = nullptr;
        uint64_t rendererVersion = 0, transformVersion = 0;
    };
    Seen seeing() const;
    void update(const Seen& seen);
    Seen seen_;
    // Held as references: one gone and another made at its address are told apart.
    engine::Ref<engine::Texture> seenTexture_;
    engine::Ref<engine::SpriteRenderer> seenMask_;
    bool warnedZeroTile_ = false;
};
