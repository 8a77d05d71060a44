// UI graphics: texture times colour; UI_CLIP_RECT discards what falls outside _ClipRect
// (world-space x, y, xMax, yMax).
#ifdef VERTEX
out vec2 vUV;
out vec4 vColor;
out vec2 vWorld;
void main() {
    vUV = aUV;
    vColor = aColor;
    vWorld = aPosition.xy;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
in vec2 vUV;
in vec4 vColor;
in vec2 vWorld;
uniform vec4 _Color;
#ifdef UI_CLIP_RECT
uniform vec4 _ClipRect;
#endif
void main() {
#ifdef UI_CLIP_RECT
    if (vWorld.x < _ClipRect.x || vWorld.y < _ClipRect.y || vWorld.x >= _ClipRect.z || vWorld.y >= _ClipRect.w) discard;
#endif
    fragColor = texture(_MainTex, vUV) * _Color * vColor;
}
#endif
