// Gold symbols: the sprite tinted by _Color, brightened by _Glow when GLOW_ON is set.
#ifdef VERTEX
out vec2 vUV;
void main() {
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
in vec2 vUV;
uniform vec4 _Color;
uniform float _Glow;
void main() {
    vec4 c = texture(_MainTex, vUV) * _Color;
#ifdef GLOW_ON
    c.rgb += _Glow * c.a;
#endif
    fragColor = c;
}
#endif
