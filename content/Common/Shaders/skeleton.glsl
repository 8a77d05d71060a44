#version 300 es
// Skeleton attachments: the page texture times the slot colour (in the vertices) and _Color.
// With PREMULTIPLIED the page holds premultiplied colour and the slot colour is premultiplied
// to match (draw it with _SrcBlend 1). Stencil comes from the material's stencil values.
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
    vec4 tint = vColor * _Color;
#ifdef PREMULTIPLIED
    tint.rgb *= tint.a;
#endif
    fragColor = texture(_MainTex, vUV) * tint;
}
#endif
