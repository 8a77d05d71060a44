// Legacy text meshes clipped flat to a world rectangle: atlas coverage in alpha times the
// vertex colour and _Color; what falls outside _ClipRect (xMin, yMin, xMax, yMax, world x/y)
// is discarded.
#ifdef VERTEX
#include "world-vertex.glsl"
#else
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
