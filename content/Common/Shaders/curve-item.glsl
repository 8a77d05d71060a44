// Curve items: a flat strip rolled onto the drum of its curve group. _Center is the drum's
// axis point (the group's x, y and z + radius; w 1 when x is the zone's centre too). A vertex
// keeps its distance d from the axis and turns by its height over the axis as an arc:
// a = clamp((y - cy) / d, -pi, pi), giving (x, cy + d sin a, cz - d cos a). The zone is
// _AreaWidth x _AreaHeight on the flat strip, centred on _Center. HAS_ALPHAMASK multiplies
// the alpha by _AlphaMask at the vertex's own position mapped through _AlphaMask_ST; outside
// _AlphaArea the mask hides everything.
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
    fragColor = vec4(c.rgb * c.a, c.a);  // premultiplied: the blend options take one for the source
}
#endif
