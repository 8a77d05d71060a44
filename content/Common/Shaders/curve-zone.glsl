// The two stages of curve items and skeletons: the vertex rolled onto the drum (curve-bend.glsl),
// clipped to the zone (_AreaWidth x _AreaHeight on the flat strip, centred on _Center; the width
// only when _Center.w is 1). HAS_ALPHAMASK multiplies the alpha by _AlphaMask at the vertex's own
// position mapped through _AlphaMask_ST; outside _AlphaArea the mask hides everything. The
// fragment stage's curveZoneColor() gives the texture times _Color and the vertex colour, masked.
#ifdef VERTEX
#include "curve-bend.glsl"
uniform vec4 _AlphaMask_ST;
out vec2 vUV;
out vec4 vColor;
out vec2 vFlat;
out vec2 vMaskUV;
void main() {
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    vFlat = aPosition.xy - _Center.xy;
    vMaskUV = aLocal.xy * _AlphaMask_ST.xy + _AlphaMask_ST.zw;
    gl_Position = uMatrix * vec4(bend(aPosition), 1.0);
}
#else
in vec2 vUV;
in vec4 vColor;
in vec2 vFlat;
in vec2 vMaskUV;
uniform vec4 _Color;
uniform highp vec4 _Center;
uniform float _AreaWidth;
uniform float _AreaHeight;
#ifdef HAS_ALPHAMASK
uniform sampler2D _AlphaMask;
uniform vec4 _AlphaArea;
#endif
vec4 curveZoneColor() {
    if (abs(vFlat.y) > _AreaHeight * 0.5) discard;
    if (_Center.w > 0.5 && abs(vFlat.x) > _AreaWidth * 0.5) discard;
    vec4 c = texture(_MainTex, vUV) * _Color * vColor;
#ifdef HAS_ALPHAMASK
    bool inside = vMaskUV.x >= _AlphaArea.x && vMaskUV.y >= _AlphaArea.y && vMaskUV.x <= _AlphaArea.z && vMaskUV.y <= _AlphaArea.w;
    c.a *= inside ? texture(_AlphaMask, vMaskUV).a : 0.0;
#endif
    return c;
}
#endif
