// Unlit sprites: the texture tinted by _Color and the renderer's vertex colour.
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
    fragColor = texture(_MainTex, vUV) * _Color * vColor;
}
#endif
