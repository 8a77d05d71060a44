#version 300 es
// UI graphics: texture times colour; UI_CLIP_RECT discards what falls outside _ClipRect
// (world-space x, y, xMax, yMax).
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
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
precision mediump float;
in vec2 vUV;
in vec4 vColor;
in vec2 vWorld;
uniform sampler2D _MainTex;
uniform vec4 _Color;
#ifdef UI_CLIP_RECT
uniform vec4 _ClipRect;
#endif
out vec4 fragColor;
void main() {
#ifdef UI_CLIP_RECT
    if (vWorld.x < _ClipRect.x || vWorld.y < _ClipRect.y || vWorld.x >= _ClipRect.z || vWorld.y >= _ClipRect.w) discard;
#endif
    fragColor = texture(_MainTex, vUV) * _Color * vColor;
}
#endif
