// Curve skeletons: the page texture times _Color and the slot colour, rolled onto the curve
// group's drum as curve items are (see curve-item.glsl; _Center.w is 0, so only the zone's
// height clips). HAS_ALPHAMASK maps the skeleton's own-space position through _AlphaMask_ST.
#ifdef VERTEX
uniform highp vec4 _Center;
uniform vec4 _AlphaMask_ST;
out vec2 vUV;
out vec4 vColor;
out vec2 vFlat;
out vec2 vMaskUV;
vec3 bend(vec3 p) {
    float d = _Center.z - p.z;
    if (abs(d) < 1e-6) return p;
    float a = clamp((p.y - _Center.y) / d, -3.14159265, 3.14159265);
    return vec3(p.x, _Center.y + d * sin(a), _Center.z - d * cos(a));
}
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
void main() {
    if (abs(vFlat.y) > _AreaHeight * 0.5) discard;
    if (_Center.w > 0.5 && abs(vFlat.x) > _AreaWidth * 0.5) discard;
    vec4 c = texture(_MainTex, vUV) * _Color * vColor;
#ifdef HAS_ALPHAMASK
    bool inside = vMaskUV.x >= _AlphaArea.x && vMaskUV.y >= _AlphaArea.y && vMaskUV.x <= _AlphaArea.z && vMaskUV.y <= _AlphaArea.w;
    c.a *= inside ? texture(_AlphaMask, vMaskUV).a : 0.0;
#endif
    fragColor = c;
}
#endif
