// Particles of a rect mask group: cut to the group's world rectangle, and faded by a self soft
// mask's alpha inside its rectangle (hidden outside it).
#ifdef VERTEX
out vec2 vUV;
out vec4 vColor;
out vec2 vWorld;
void main() {
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    vWorld = aPosition.xy;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
precision highp float;
in vec2 vUV;
in vec4 vColor;
in vec2 vWorld;
uniform sampler2D _AlphaMask;
uniform vec4 _AlphaMask_ST;
uniform vec4 _TintColor;
uniform vec4 _ClipGroupRect;  // xMin, yMin, width, height
uniform vec4 _ClipSoftRect;   // xMin, yMin, width, height
uniform float bUseGroupMask;
uniform float bUseSoftMask;
void main() {
    if (bUseGroupMask > 0.5) {
        vec2 d = vWorld - _ClipGroupRect.xy;
        if (d.x < 0.0 || d.y < 0.0 || d.x >= _ClipGroupRect.z || d.y >= _ClipGroupRect.w) discard;
    }
    vec4 c = texture(_MainTex, vUV) * _TintColor * vColor;
    if (bUseSoftMask > 0.5) {
        vec2 f = (vWorld - _ClipSoftRect.xy) / _ClipSoftRect.zw;
        bool inside = f.x >= 0.0 && f.y >= 0.0 && f.x < 1.0 && f.y < 1.0;
        c.a *= inside ? textureLod(_AlphaMask, _AlphaMask_ST.zw + _AlphaMask_ST.xy * f, 0.0).a : 0.0;
    }
    fragColor = c;
}
#endif
