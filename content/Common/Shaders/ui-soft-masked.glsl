// UI images faded by another image: the canvas-space position maps through _AlphaMask_ST onto
// the mask texture; outside _AlphaArea counts as fully masked. INVERSE_MASK shows the image where
// the mask is clear instead.
#ifdef VERTEX
uniform vec4 _AlphaMask_ST;
out vec2 vUV;
out vec4 vColor;
out vec2 vMaskUV;
void main() {
    vUV = aUV;
    vColor = aColor;
    vMaskUV = (uWorldToCanvas * vec4(aPosition, 1.0)).xy * _AlphaMask_ST.xy + _AlphaMask_ST.zw;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
precision highp float;
in vec2 vUV;
in vec4 vColor;
in vec2 vMaskUV;
uniform sampler2D _AlphaMask;
uniform vec4 _AlphaArea;
uniform vec4 _Color;
void main() {
    bool inside = vMaskUV.x >= _AlphaArea.x && vMaskUV.y >= _AlphaArea.y && vMaskUV.x < _AlphaArea.z && vMaskUV.y < _AlphaArea.w;
    float m = inside ? textureLod(_AlphaMask, vMaskUV, 0.0).a : 0.0;
#ifdef INVERSE_MASK
    m = 1.0 - m;
#endif
    vec4 c = texture(_MainTex, vUV) * _Color * vColor;
    c.a *= m;
    fragColor = c;
}
#endif
