// UI graphics: texture times colour; UI_CLIP_RECT discards what falls outside _ClipRect
// (x, y, xMax, yMax in canvas space: the canvas's own units; world space outside a canvas).
#ifdef VERTEX
out vec2 vUV;
out vec4 vColor;
out vec2 vCanvas;
void main() {
    vUV = aUV;
    vColor = aColor;
    vCanvas = (uWorldToCanvas * vec4(aPosition, 1.0)).xy;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
in vec2 vUV;
in vec4 vColor;
in vec2 vCanvas;
uniform vec4 _Color;
#ifdef UI_CLIP_RECT
uniform vec4 _ClipRect;
#endif
void main() {
#ifdef UI_CLIP_RECT
    if (vCanvas.x < _ClipRect.x || vCanvas.y < _ClipRect.y || vCanvas.x >= _ClipRect.z || vCanvas.y >= _ClipRect.w) discard;
#endif
    fragColor = texture(_MainTex, vUV) * _Color * vColor;
}
#endif
