#version 300 es
// Text from a glyph atlas: coverage in the atlas's alpha, colour from the vertices (tags and
// the label's colour) times _Color. Inline sprites use their own sheet's material instead.
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
uniform vec4 _MainTex_ST;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec4 c = vColor * _Color;
    c.a *= texture(_MainTex, vUV).a;
    fragColor = c;
}
#endif
