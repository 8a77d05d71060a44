// 3D reel symbols: _MainTex times _Color and the vertex colour, unlit. What lies above the
// world height of _WorldPosMaskPosUp or below that of _WorldPosMaskPosDown is cut away (the
// window of the reels); a marker whose w is 0 has not been set and cuts nothing.
#ifdef VERTEX
out vec2 vUV;
out vec4 vColor;
out float vWorldY;
void main() {
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    vWorldY = aPosition.y;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
in vec2 vUV;
in vec4 vColor;
in highp float vWorldY;
uniform vec4 _Color;
uniform highp vec4 _WorldPosMaskPosUp;
uniform highp vec4 _WorldPosMaskPosDown;
void main() {
    if (_WorldPosMaskPosUp.w > 0.5 && vWorldY > _WorldPosMaskPosUp.y) discard;
    if (_WorldPosMaskPosDown.w > 0.5 && vWorldY < _WorldPosMaskPosDown.y) discard;
    fragColor = texture(_MainTex, vUV) * _Color * vColor;
}
#endif
