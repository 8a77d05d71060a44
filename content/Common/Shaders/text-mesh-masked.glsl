// Text meshes of a rect mask group: atlas coverage in alpha times the vertex colour and _Color,
// cut to _ClipRect (xMin, yMin, xMax, yMax in world x/y).
#ifdef VERTEX
#include "world-vertex.glsl"
#else
precision highp float;
in vec2 vUV;
in vec4 vColor;
in vec2 vWorld;
uniform vec4 _Color;
uniform vec4 _ClipRect;
void main() {
    if (vWorld.x < _ClipRect.x || vWorld.y < _ClipRect.y || vWorld.x >= _ClipRect.z || vWorld.y >= _ClipRect.w) discard;
    vec4 c = vColor * _Color;
    c.a *= texture(_MainTex, vUV).a;
    fragColor = c;
}
#endif
