// Skeleton attachments: the page texture times the slot colour (in the vertices) and _Color.
// With PREMULTIPLIED the page holds premultiplied colour and the slot colour is premultiplied
// to match (draw it with _SrcBlend 1). Stencil comes from the material's stencil values.
#ifdef VERTEX
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
in vec2 vUV;
in vec4 vColor;
uniform vec4 _Color;
void main() {
    vec4 tint = vColor * _Color;
#ifdef PREMULTIPLIED
    tint.rgb *= tint.a;
#endif
    fragColor = texture(_MainTex, vUV) * tint;
}
#endif
