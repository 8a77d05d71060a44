// UI images seen through a UI slice mask: each world region takes the mask alpha from its part of
// the mask texture (repeated across tiled regions); outside every region the image is hidden.
#ifdef VERTEX
out vec2 vUV;
out vec4 vColor;
out vec2 vWorld;
void main() {
    vUV = aUV;
    vColor = aColor;
    vWorld = aPosition.xy;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
precision highp float;
in vec2 vUV;
in vec4 vColor;
in vec2 vWorld;
uniform vec4 _Color;
#define SLICE_COUNT 12
#define SLICE_MASK _MyAlphaMask
#define SLICE_RECT _SliceClipRect
#define SLICE_MASK_ST _SliceAlphaMask_ST
#include "slice-mask.glsl"

void main() {
    vec4 c = texture(_MainTex, vUV) * _Color * vColor;
    c.a *= sliceMaskAlpha(vWorld);
    fragColor = c;
}
#endif
