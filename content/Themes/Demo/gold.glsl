#version 300 es
// Gold symbols: the sprite tinted by _Color and the vertex colour (so group alpha and renderer
// colours reach it), brightened by _Glow when GLOW_ON is set.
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
uniform float _Glow;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, vUV) * _Color * vColor;
#ifdef GLOW_ON
    c.rgb += _Glow * c.a;
#endif
    fragColor = c;
}
#endif
