// The geometry both slice-mask bases share: a mask sprite's measures in, up to nine (twelve for
// a UI mask) world rectangles with their texture parts and repeat counts out, into the class's
// scratch lists.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Value.h"
#include "engine/render/PropertySheet.h"

namespace mask {

// What the layouts read of a mask; the caller fills it from a sprite renderer or a UI image.
struct SliceMaskShape {
    glm::vec2 P{0.0f};           // world position of the mask's object
    glm::vec2 K{1.0f};           // its world scale
    glm::vec2 textureSize{1.0f}; // Tw, Th
    engine::Rect rect, tex;      // untrimmed rect; trimmed rect inside the texture
    glm::vec2 off{0.0f};         // offset of tex inside rect
    glm::vec4 border{0.0f};      // L, B, R, T
    glm::vec2 pivot{0.5f};       // fraction of the size
    glm::vec2 boundsSize{0.0f};  // (Wx, Wy) of the simple layouts
    glm::vec2 outerSize{0.0f};   // (Ow, Oh) of the sliced and tiled regions
    int drawMode = 0;            // 0 simple, 1 sliced, 2 tiled
    bool ui = false;             // regions 9..11 and the narrow/low rules
    bool narrow = false, low = false;
    friend bool operator==(const SliceMaskShape&, const SliceMaskShape&) = default;
};

struct SliceMaskLists {
    std::vector<glm::vec4>* uvScaleOffset = nullptr;
    std::vector<glm::vec4>* clipRect = nullptr;
    std::vector<glm::vec4>* tiledCount = nullptr;
    int nSliceCount = 0;
    int nTiledSliceCount = 0;
    bool skippedZeroTile = false;  // a tiled region with a tile size of 0 was left out
};

bool HasSliceBorder(const SliceMaskShape& s);
void UpdateSimpleSprite(const SliceMaskShape& s, SliceMaskLists& out);
void UpdateSliceSprite(const SliceMaskShape& s, SliceMaskLists& out);
void UpdateTiledSprite(const SliceMaskShape& s, SliceMaskLists& out);
void UpdateSimpleTiled(const SliceMaskShape& s, SliceMaskLists& out);
void UpdateSliceQuard(const SliceMaskShape& s, int align, SliceMaskLists& out);
void UpdateTiledQuard(glm::vec2 maskAreaMin, glm::vec2 maskAreaMax, glm::vec2 uvScale, glm::vec2 uvOffset,
                      float fTiledWith, float fTiledHeight, SliceMaskLists& out);
// Step 2 and 3 of an update: the lists at full capacity (made anew when short), all zero,
// the counts 0.
void ResetLists(SliceMaskLists& lists, int capacity);
// The names the slice mask parameters go under (the block's, or the UI image material's own).
struct SliceValueNames {
    const char *sliceCount, *tiledCount, *clipRect, *uvScaleOffset, *tiledRepeat, *texture;
};
inline constexpr SliceValueNames kBlockNames{"nSliceCount", "nTiledSliceCount", "_ClipRect", "_AlphaMask_ST", "_TiledCount",
                                             "_AlphaMask"};
inline constexpr SliceValueNames kUIImageNames{"nSliceCount", "nTiledSliceCount", "_SliceClipRect", "_SliceAlphaMask_ST",
                                               "_TiledCount", "_MyAlphaMask"};
// Writes the parameters into `sheet` unless it holds them already; true when it wrote. Steady
// masks so leave the sheet (and the renderer's copy of it) untouched.
bool WriteSliceValues(engine::PropertySheet& sheet, const SliceMaskLists& lists, const engine::Texture* texture,
                      const SliceValueNames& names);

// The layout by draw mode (sliced, tiled, else simple) after clearing the lists.
void UpdateRegions(const SliceMaskShape& s, SliceMaskLists& out);

}  // namespace mask
