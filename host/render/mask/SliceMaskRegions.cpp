// Slice-mask regions: the simple, sliced, tiled and simple-tiled layouts of a mask sprite.
#include "host/render/mask/SliceMaskRegions.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderBounds.h"
#include "engine/render/Texture.h"

namespace mask {

// Turns a mask sprite's measures into world rectangles with matching texture parts and writes them
// to a property sheet. UpdateRegions picks the layout by draw mode: sprites with a border are cut
// up by UpdateSliceQuard, those without become a single stretched or tiled rectangle. Stretched
// and tiled regions fill the same lists from index 0 but advance separate counters, so one update
// may produce only one kind. Regions are appended, so ResetLists has to run before UpdateRegions,
// and WriteSliceValues comes last.
bool HasSliceBorder(const SliceMaskShape& s) {
    const glm::vec4 b = s.border;
    return b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w >= 9.9999994e-11f;
}

namespace {

// Size first, then offset, as fractions of the texture: a 64 by 32 part at (128, 0) of a 256 by
// 256 texture gives (0.25, 0.125, 0.5, 0).
glm::vec4 textureVector(const SliceMaskShape& s) {
    return {s.tex.width / s.textureSize.x, s.tex.height / s.textureSize.y, s.tex.x / s.textureSize.x,
            s.tex.y / s.textureSize.y};
}

void writeStretched(SliceMaskLists& out, const glm::vec4& uv, const glm::vec4& rect) {
    const size_t i = size_t(out.nSliceCount);
    // A full list drops the region without counting it. Only clipRect is measured, so the three
    // lists must be equally long.
    if (i >= out.clipRect->size()) return;
    (*out.uvScaleOffset)[i] = uv;
    (*out.clipRect)[i] = rect;
    ++out.nSliceCount;
}

}  // namespace

void UpdateSimpleSprite(const SliceMaskShape& s, SliceMaskLists& out) {
    const glm::vec2 W = s.boundsSize;
    // The pivot gives the box's centre, and off skips the trimmed margin. With P.x 10, W.x 4,
    // pivot.x 0, rect.width 100, off.x 25 and tex.width 50, xMin is 10 + 2 - 2 + 1 = 11 and xMax
    // is 11 + 2 = 13.
    const float xMin = s.P.x + W.x * (0.5f - s.pivot.x) - 0.5f * W.x + (s.off.x / s.rect.width) * W.x;
    const float yMin = s.P.y + W.y * (0.5f - s.pivot.y) - 0.5f * W.y + (s.off.y / s.rect.height) * W.y;
    const float xMax = xMin + (s.tex.width / s.rect.width) * W.x;
    const float yMax = yMin + (s.tex.height / s.rect.height) * W.y;
    writeStretched(out, textureVector(s), {xMin, yMin, xMax, yMax});
}

void UpdateSimpleTiled(const SliceMaskShape& s, SliceMaskLists& out) {
    const glm::vec2 W = s.boundsSize;
    const float cx = s.P.x + W.x * (0.5f - s.pivot.x), cy = s.P.y + W.y * (0.5f - s.pivot.y);
    const glm::vec4 uv = textureVector(s);
    // Covers the full bounds, and one tile measures the untrimmed sprite at world scale, although
    // the texture part is the trimmed one.
    UpdateTiledQuard({cx - W.x / 2, cy - W.y / 2}, {cx + W.x / 2, cy + W.y / 2}, {uv.x, uv.y}, {uv.z, uv.w},
                     s.rect.width * s.K.x, s.rect.height * s.K.y, out);
}

void UpdateSliceSprite(const SliceMaskShape& s, SliceMaskLists& out) {
    if (!HasSliceBorder(s)) return UpdateSimpleSprite(s, out);
    for (int align = 0, n = s.ui ? 12 : 9; align < n; ++align) UpdateSliceQuard(s, align, out);
}

void UpdateTiledSprite(const SliceMaskShape& s, SliceMaskLists& out) {
    if (!HasSliceBorder(s)) return UpdateSimpleTiled(s, out);
    for (int align = 0, n = s.ui ? 12 : 9; align < n; ++align) UpdateSliceQuard(s, align, out);
}

// Region 0 is the centre, 1 to 3 are the top row from left to right, 4 and 5 the left and right
// sides, 6 to 8 the bottom row. Region 9 spans the full width between the borders, 10 the full
// height, and 11 the whole mask.
void UpdateSliceQuard(const SliceMaskShape& s, int align, SliceMaskLists& out) {
    const float L = s.border.x, B = s.border.y, R = s.border.z, T = s.border.w;
    const glm::vec2 O = s.outerSize;
    const float cx = s.P.x + O.x * (0.5f - s.pivot.x), cy = s.P.y + O.y * (0.5f - s.pivot.y);
    const float left = cx - O.x / 2, right = cx + O.x / 2, bottom = cy - O.y / 2, top = cy + O.y / 2;
    // Borders scale with K and not with outerSize, so the middle takes up the rest: an outer width
    // of 100 around 0 with L = R = 10 and K.x = 0.5 puts iL at -45 and iR at 45.
    const float iL = left + L * s.K.x, iR = right - R * s.K.x, iB = bottom + B * s.K.y, iT = top - T * s.K.y;
    const float tw = s.tex.width, th = s.tex.height;

    bool skip = false;
    // A region whose border is 0 has no area and would only use up a slot; the centre is kept in
    // any case.
    if (!s.ui) {
        switch (align) {
            case 1: skip = L <= 0 || T <= 0; break;
            case 2: skip = T <= 0; break;
            case 3: skip = R <= 0 || T <= 0; break;
            case 4: skip = L <= 0; break;
            case 5: skip = R <= 0; break;
            case 6: skip = L <= 0 || B <= 0; break;
            case 7: skip = B <= 0; break;
            case 8: skip = R <= 0 || B <= 0; break;
            default: break;
        }
    } else {
        // Borders permitting, neither flag leaves regions 0 to 8, narrow alone leaves 0, 2, 7 and
        // 9, low alone leaves 0, 4, 5 and 10, and both together leave 9, 10 and 11.
        const bool n = s.narrow, l = s.low;
        switch (align) {
            case 0: skip = n && l; break;
            case 1: skip = L <= 0 || T <= 0 || n || l; break;
            case 2: skip = T <= 0 || l; break;
            case 3: skip = R <= 0 || T <= 0 || n || l; break;
            case 4: skip = L <= 0 || n; break;
            case 5: skip = R <= 0 || n; break;
            case 6: skip = L <= 0 || B <= 0 || n || l; break;
            case 7: skip = B <= 0 || l; break;
            case 8: skip = R <= 0 || B <= 0 || n || l; break;
            case 9: skip = !n; break;
            case 10: skip = !l; break;
            case 11: skip = !(n && l); break;
            default: skip = true; break;
        }
    }
    if (skip) return;

    // World rectangle, texture part (x from, width, y from, height) and tile size per region.
    glm::vec4 r, part;
    glm::vec2 tile{-1.0f};  // negative: the region's own size
    // The sprite's own middle at world scale: a rect.width of 100 with borders of 10 and K.x 0.5
    // gives a midW of 40.
    const float midW = (s.rect.width - L - R) * s.K.x, midH = (s.rect.height - T - B) * s.K.y;
    switch (align) {
        case 0: r = {iL, iB, iR, iT}, part = {L, tw - L - R, B, th - T - B}, tile = {midW, midH}; break;
        case 1: r = {left, iT, iL, top}, part = {0, L, th - T, T}; break;
        case 2: r = {iL, iT, iR, top}, part = {L, tw - L - R, th - T, T}, tile = {midW, T * s.K.y}; break;
        case 3: r = {iR, iT, right, top}, part = {tw - R, R, th - T, T}; break;
        case 4: r = {left, iB, iL, iT}, part = {0, L, B, th - T - B}, tile = {L * s.K.x, midH}; break;
        case 5: r = {iR, iB, right, iT}, part = {tw - R, R, B, th - T - B}, tile = {R * s.K.x, midH}; break;
        case 6: r = {left, bottom, iL, iB}, part = {0, L, 0, B}; break;
        case 7: r = {iL, bottom, iR, iB}, part = {L, tw - L - R, 0, B}, tile = {midW, B * s.K.y}; break;
        case 8: r = {iR, bottom, right, iB}, part = {tw - R, R, 0, B}; break;
        case 9: r = {left, iB, right, iT}, part = {0, tw, B, th - T - B}; break;
        case 10: r = {iL, bottom, iR, top}, part = {L, tw - L - R, 0, th}; break;
        default: r = {left, bottom, right, top}, part = {0, tw, 0, th}; break;
    }
    // A tile as large as the region makes the repeat count 1, as for the corners. A negative midW,
    // from borders wider than the sprite, ends up here too.
    if (tile.x < 0) tile = {r.z - r.x, r.w - r.y};
    const glm::vec2 T2 = s.textureSize;
    // part is measured from the trimmed rectangle, so tex is added to reach texture coordinates:
    // part.x 10 with tex.x 54 in a texture 256 wide gives an offset of 0.25.
    const glm::vec4 uv{part.y / T2.x, part.w / T2.y, (part.x + s.tex.x) / T2.x, (part.z + s.tex.y) / T2.y};
    if (s.drawMode == 1) writeStretched(out, uv, r);
    else if (s.drawMode == 2) UpdateTiledQuard({r.x, r.y}, {r.z, r.w}, {uv.x, uv.y}, {uv.z, uv.w}, tile.x, tile.y, out);
}

void UpdateTiledQuard(glm::vec2 maskAreaMin, glm::vec2 maskAreaMax, glm::vec2 uvScale, glm::vec2 uvOffset,
                      float fTiledWith, float fTiledHeight, SliceMaskLists& out) {
    // Counts stay fractional: an area 10 wide with tiles of 4 repeats 2.5 times.
    const float cx = (maskAreaMax.x - maskAreaMin.x) / fTiledWith;
    const float cy = (maskAreaMax.y - maskAreaMin.y) / fTiledHeight;
    // A tile size of 0 repeats without end: such a region is left out rather than handing the
    // shader an infinite or undefined count.
    if (!std::isfinite(cx) || !std::isfinite(cy)) {
        // Stays set until the caller clears it, since ResetLists resets only the lists and the
        // counts.
        out.skippedZeroTile = true;
        return;
    }
    const size_t i = size_t(out.nTiledSliceCount);
    if (i >= out.clipRect->size()) return;
    (*out.clipRect)[i] = {maskAreaMin.x, maskAreaMin.y, maskAreaMax.x, maskAreaMax.y};
    (*out.uvScaleOffset)[i] = {uvScale.x, uvScale.y, uvOffset.x, uvOffset.y};
    (*out.tiledCount)[i] = {cx, cy, 0, 0};
    ++out.nTiledSliceCount;
}

void ResetLists(SliceMaskLists& l, int capacity) {
    if (l.clipRect->size() < size_t(capacity)) {
        l.uvScaleOffset->assign(size_t(capacity), glm::vec4(0.0f));
        l.clipRect->assign(size_t(capacity), glm::vec4(0.0f));
        l.tiledCount->assign(size_t(capacity), glm::vec4(0.0f));
    }
    // Zeroed unused entries are the same from one update to the next, so leftovers cannot upset
    // the whole-array comparison in WriteSliceValues.
    for (auto* v : {l.uvScaleOffset, l.clipRect, l.tiledCount}) std::fill(v->begin(), v->end(), glm::vec4(0.0f));
    l.nSliceCount = l.nTiledSliceCount = 0;
}

bool WriteSliceValues(engine::PropertySheet& s, const SliceMaskLists& l, const engine::Texture* texture,
                      const SliceValueNames& n) {
    auto sameArray = [&](const char* name, const std::vector<glm::vec4>& v) {
        const std::vector<glm::vec4>* held = s.getVectorArray(name);
        return held && *held == v;
    };
    const engine::PropertyValue* tex = s.find(n.texture);
    // The has() checks make sure that a count of 0 is still written to a sheet that lacks it.
    // Textures are compared by pointer, not by content.
    if (s.has(n.sliceCount) && s.getFloat(n.sliceCount) == float(l.nSliceCount) && s.has(n.tiledCount) &&
        s.getFloat(n.tiledCount) == float(l.nTiledSliceCount) && sameArray(n.clipRect, *l.clipRect) &&
        sameArray(n.uvScaleOffset, *l.uvScaleOffset) && sameArray(n.tiledRepeat, *l.tiledCount) && tex &&
        tex->kind == engine::PropertyKind::Texture && tex->texture.get() == texture)
        return false;
    s.setFloat(n.sliceCount, float(l.nSliceCount));
    s.setFloat(n.tiledCount, float(l.nTiledSliceCount));
    // The whole list goes out, unused entries included, so the array length stays the same while
    // the region count varies.
    s.setVectorArray(n.clipRect, l.clipRect->data(), l.clipRect->size());
    s.setVectorArray(n.uvScaleOffset, l.uvScaleOffset->data(), l.uvScaleOffset->size());
    s.setVectorArray(n.tiledRepeat, l.tiledCount->data(), l.tiledCount->size());
    s.setTexture(n.texture, texture);
    return true;
}

void UpdateRegions(const SliceMaskShape& s, SliceMaskLists& out) {
    if (s.drawMode == 1) UpdateSliceSprite(s, out);
    else if (s.drawMode == 2) UpdateTiledSprite(s, out);
    else UpdateSimpleSprite(s, out);
}

}  // namespace mask
