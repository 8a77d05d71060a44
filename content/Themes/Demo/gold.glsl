// Gold symbols: the sprite tinted by _Color and the vertex colour (so group alpha and renderer
// colours reach it), brightened by _Glow when GLOW_ON is set.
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
uniform float _Glow;
void main() {
    vec4 c = texture(_MainTex, vUV) * _Color * vColor;
#ifdef GLOW_ON
    c.rgb += _Glow * c.a;
#endif
    fragColor = c;
}
#endif
