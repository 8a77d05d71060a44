// Sprites faded by a mask sprite over its world rectangle _ClipRect (xMin, yMin, xMax, yMax):
// the mask alpha at its texture part, hidden outside the rectangle. Output is premultiplied:
// the blend-option materials blend with one as the source factor.
#ifdef VERTEX
#include "world-vertex.glsl"
#else
precision highp float;
in vec2 vUV;
in vec4 vColor;
in vec2 vWorld;
uniform sampler2D _AlphaMask;
uniform vec4 _AlphaMask_ST;
uniform vec4 _ClipRect;
uniform vec4 _Color;
void main() {
    vec2 f = (vWorld - _ClipRect.xy) / (_ClipRect.zw - _ClipRect.xy);
    if (f.x < 0.0 || f.y < 0.0 || f.x >= 1.0 || f.y >= 1.0) discard;
    vec4 c = texture(_MainTex, vUV) * _Color * vColor;
    c.a *= textureLod(_AlphaMask, _AlphaMask_ST.zw + _AlphaMask_ST.xy * f, 0.0).a;
    fragColor = vec4(c.rgb * c.a, c.a);
}
#endif
