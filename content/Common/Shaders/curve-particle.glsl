#version 300 es
// Curve particles: _MainTex (through _MainTex_ST, the sprite's atlas region) times the
// particle's colour and _TintColor, each vertex rolled onto the curve group's drum as curve
// items are (see curve-item.glsl); _Center.w is 0, so only the zone's height clips.
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
uniform vec4 _MainTex_ST;
uniform vec4 _Center;
out vec2 vUV;
out vec4 vColor;
out float vFlatY;
vec3 bend(vec3 p) {
    float d = _Center.z - p.z;
    if (abs(d) < 1e-6) return p;
    float a = clamp((p.y - _Center.y) / d, -3.14159265, 3.14159265);
    return vec3(p.x, _Center.y + d * sin(a), _Center.z - d * cos(a));
}
void main() {
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    vFlatY = aPosition.y - _Center.y;
    gl_Position = uMatrix * vec4(bend(aPosition), 1.0);
}
#else
precision mediump float;
in vec2 vUV;
in vec4 vColor;
in float vFlatY;
uniform sampler2D _MainTex;
uniform vec4 _TintColor;
uniform float _AreaHeight;
out vec4 fragColor;
void main() {
    if (abs(vFlatY) > _AreaHeight * 0.5) discard;
    fragColor = texture(_MainTex, vUV) * vColor * _TintColor;
}
#endif
