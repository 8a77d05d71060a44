// Curve particles: _MainTex (through _MainTex_ST, the sprite's atlas region) times the
// particle's colour and _TintColor, each vertex rolled onto the curve group's drum as curve
// items are (curve-bend.glsl); _Center.w is 0, so only the zone's height clips.
#ifdef VERTEX
#include "curve-bend.glsl"
out vec2 vUV;
out vec4 vColor;
out float vFlatY;
void main() {
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    vFlatY = aPosition.y - _Center.y;
    gl_Position = uMatrix * vec4(bend(aPosition), 1.0);
}
#else
in vec2 vUV;
in vec4 vColor;
in float vFlatY;
uniform vec4 _TintColor;
uniform float _AreaHeight;
void main() {
    if (abs(vFlatY) > _AreaHeight * 0.5) discard;
    fragColor = texture(_MainTex, vUV) * vColor * _TintColor;
}
#endif
