#version 300 es
// A mask: marks the stencil where its texture's alpha reaches _Cutoff and (by its _ColorMask
// of 0) draws no colour. What it marks is clipped to by materials comparing against _Stencil.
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
uniform float _Cutoff;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, vUV) * vColor;
    if (c.a < _Cutoff) discard;
    fragColor = c;
}
#endif
