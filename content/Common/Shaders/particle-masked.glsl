// Particles of a rect mask group: cut to the group's world rectangle, and faded by a self soft
// mask's alpha inside its rectangle (hidden outside it).
#ifdef VERTEX
#include "world-vertex.glsl"
#else
precision highp float;
in vec2 vUV;
in vec4 vColor;
in vec2 vWorld;
uniform vec4 _TintColor;
#include "mask-group.glsl"
void main() {
    clipToMaskGroup(vWorld);
    vec4 c = texture(_MainTex, vUV) * _TintColor * vColor;
    c.a *= softMaskAlpha(vWorld);
    fragColor = c;
}
#endif
