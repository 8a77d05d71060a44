// A slice mask's fragment side: each world region takes the mask alpha from its part of the mask
// texture (repeated across tiled regions); outside every region the alpha is 0. The including
// shader may name the uniforms and their count first (SLICE_COUNT, SLICE_MASK, SLICE_RECT,
// SLICE_MASK_ST); otherwise they are 9, _AlphaMask, _ClipRect and _AlphaMask_ST.
#ifndef SLICE_COUNT
#define SLICE_COUNT 9
#endif
#ifndef SLICE_MASK
#define SLICE_MASK _AlphaMask
#endif
#ifndef SLICE_RECT
#define SLICE_RECT _ClipRect
#endif
#ifndef SLICE_MASK_ST
#define SLICE_MASK_ST _AlphaMask_ST
#endif
uniform sampler2D SLICE_MASK;
uniform float nSliceCount;
uniform float nTiledSliceCount;
uniform vec4 SLICE_RECT[SLICE_COUNT];     // xMin, yMin, xMax, yMax
uniform vec4 SLICE_MASK_ST[SLICE_COUNT];  // the region's part of the mask texture
uniform vec4 _TiledCount[SLICE_COUNT];    // repeats across a tiled region

float sliceMaskAlpha(vec2 p) {
    int stretched = int(nSliceCount + 0.5);
    int tiled = int(nTiledSliceCount + 0.5);
    for (int i = 0; i < SLICE_COUNT; ++i) {
        if (i >= stretched && i >= tiled) break;
        vec4 r = SLICE_RECT[i];
        if (p.x < r.x || p.y < r.y || p.x >= r.z || p.y >= r.w) continue;
        vec2 f = (p - r.xy) / (r.zw - r.xy);
        if (i < tiled) f = fract(f * _TiledCount[i].xy);
        return textureLod(SLICE_MASK, SLICE_MASK_ST[i].zw + SLICE_MASK_ST[i].xy * f, 0.0).a;
    }
    return 0.0;
}
