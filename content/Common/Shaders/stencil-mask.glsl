// A mask: marks the stencil where its texture's alpha reaches _Cutoff and (by its _ColorMask
// of 0) draws no colour. What it marks is clipped to by materials comparing against _Stencil.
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
uniform float _Cutoff;
void main() {
    vec4 c = texture(_MainTex, vUV) * vColor;
    if (c.a < _Cutoff) discard;
    fragColor = c;
}
#endif
