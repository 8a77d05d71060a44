// Sprites seen through a slice mask: each world region takes the mask alpha from its part of the
// mask texture (repeated across tiled regions); outside every region the sprite is hidden.
// Output is premultiplied: the blend-option materials blend with one as the source factor.
#ifdef VERTEX
#include "world-vertex.glsl"
#else
precision highp float;
in vec2 vUV;
in vec4 vColor;
in vec2 vWorld;
uniform vec4 _Color;
#include "slice-mask.glsl"

void main() {
    vec4 c = texture(_MainTex, vUV) * _Color * vColor;
    c.a *= sliceMaskAlpha(vWorld);
    fragColor = vec4(c.rgb * c.a, c.a);
}
#endif
