// Sprites shifted in hue, saturation and value: _Hue in turns (1 is a full turn), _Saturation
// and _Value added to the colour's own, clamped; then tinted by _Color and the vertex colour.
#ifdef VERTEX
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
precision highp float;
in vec2 vUV;
in vec4 vColor;
uniform vec4 _Color;
uniform float _Hue;
uniform float _Saturation;
uniform float _Value;

vec3 rgbToHsv(vec3 c) {
    vec4 k = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, k.wz), vec4(c.gb, k.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + 1e-10)), d / (q.x + 1e-10), q.x);
}

vec3 hsvToRgb(vec3 c) {
    vec3 p = abs(fract(c.xxx + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
    return c.z * mix(vec3(1.0), clamp(p - 1.0, 0.0, 1.0), c.y);
}

void main() {
    vec4 c = texture(_MainTex, vUV);
    vec3 hsv = rgbToHsv(c.rgb);
    hsv.x = fract(hsv.x + _Hue);
    hsv.y = clamp(hsv.y + _Saturation, 0.0, 1.0);
    hsv.z = clamp(hsv.z + _Value, 0.0, 1.0);
    fragColor = vec4(hsvToRgb(hsv), c.a) * _Color * vColor;
}
#endif
