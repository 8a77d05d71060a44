// Particles seen through a slice mask (the material a particle slice-mask member is authored
// with): each world region takes the mask alpha from its part of the mask texture (repeated
// across tiled regions); outside every region the particle is hidden.
#ifdef VERTEX
#include "world-vertex.glsl"
#else
precision highp float;
in vec2 vUV;
in vec4 vColor;
in vec2 vWorld;
uniform vec4 _TintColor;
#include "slice-mask.glsl"

void main() {
    vec4 c = texture(_MainTex, vUV) * _TintColor * vColor;
    c.a *= sliceMaskAlpha(vWorld);
    fragColor = c;
}
#endif
