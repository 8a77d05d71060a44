// The vertex stage of the shaders that clip or mask by world position: the texture's UVs through
// _MainTex_ST, the vertex colour, and the world x/y for the fragment stage (vWorld).
out vec2 vUV;
out vec4 vColor;
out vec2 vWorld;
void main() {
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    vWorld = aPosition.xy;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
