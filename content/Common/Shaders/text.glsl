// Text from a glyph atlas: coverage in the atlas's alpha, colour from the vertices (tags and
// the label's colour) times _Color. Inline sprites use their own sheet's material instead.
// UI_CLIP_RECT discards what falls outside _ClipRect (x, y, xMax, yMax in the label's own
// space, so the rect moves and scales with the label).
#ifdef VERTEX
out vec2 vUV;
out vec4 vColor;
out vec2 vLocal;
void main() {
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    vLocal = aLocal.xy;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
in vec2 vUV;
in vec4 vColor;
in vec2 vLocal;
uniform vec4 _Color;
#ifdef UI_CLIP_RECT
uniform vec4 _ClipRect;
#endif
void main() {
#ifdef UI_CLIP_RECT
    if (vLocal.x < _ClipRect.x || vLocal.y < _ClipRect.y || vLocal.x >= _ClipRect.z || vLocal.y >= _ClipRect.w) discard;
#endif
    vec4 c = vColor * _Color;
    c.a *= texture(_MainTex, vUV).a;
    fragColor = c;
}
#endif
