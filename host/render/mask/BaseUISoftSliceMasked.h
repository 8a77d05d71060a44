// The slice-mask base for a UI-image mask: as the sprite-renderer base, with the image's world
// rectangle as the mask's box and three more regions for masks too small for their borders.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/RenderBounds.h"
#include "engine/ui/Image.h"
#include "host/render/mask/SliceMaskRegions.h"

class BaseUISoftSliceMasked : public engine::Component {
    SLOT_CLASS(BaseUISoftSliceMasked)
public:
    enum class SlicePosition {
        Center = 0, TopLeft, TopCenter, TopRight, LeftCenter, RightCenter, BottomLeft, BottomCenter, BottomRight,
        LeftRight, TopBottom, LeftRightTopBottom, Size
    };
    static constexpr int nArrayLength = 12;

    engine::Ref<engine::Image> m_mask;
    std::unique_ptr<engine::PropertyBlock> m_materialProperty;
    std::vector<glm::vec3> m_worldCornors;

    static std::vector<glm::vec4> uvScaleOffsetList, _ClipRectList, _TiledCountList;
    int nSliceCount = 0;
    int nTiledSliceCount = 0;

    // The box from the mask rectangle's world corner 0 to corner 2, and its pivot (0 to 1).
    engine::RenderBounds maskBounds() const;
    glm::vec2 maskPivot() const;

    void UpdateMask();
    bool HasSliceBorder() const;
    void UpdateSimpleSprite();
    void UpdateSliceSprite();
    void UpdateTiledSprite();
    void UpdateSimpleTiled();
    void UpdateSliceQuard(int align);
    void UpdateTiledQuard(glm::vec2 maskAreaMin, glm::vec2 maskAreaMax, glm::vec2 uvScale, glm::vec2 uvOffset,
                          float fTiledWith, float fTiledHeight);

    void onCreated() override;
    void onFirstFrame() override = 0;

protected:
    // Whether the last update wrote into the block (a steady mask writes nothing).
    bool blockChanged_ = false;
    // The mask's texture after the last update (white without a mask sprite).
    const engine::Texture* maskTexture() const { return maskTexture_; }

private:
    mask::SliceMaskShape shape();
    mask::SliceMaskLists lists();
    void take(const mask::SliceMaskLists& l);
    const engine::Texture* maskTexture_ = nullptr;
    bool warnedZeroTile_ = false;
};
