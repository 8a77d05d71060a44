// Skeletons faded by a mask sprite: with HAS_ALPHAMASK each vertex's object-space position maps
// through _AlphaMask_ST onto the mask texture; points outside _AlphaArea (the mask sprite's part
// of its texture) are fully masked. Stencil state comes from the material's values.
#ifdef VERTEX
uniform vec4 _AlphaMask_ST;
out vec2 vUV;
out vec4 vColor;
out vec2 vMaskUV;
void main() {
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    vMaskUV = aLocal.xy * _AlphaMask_ST.xy + _AlphaMask_ST.zw;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
precision highp float;
in vec2 vUV;
in vec4 vColor;
in vec2 vMaskUV;
uniform vec4 _Color;
#ifdef HAS_ALPHAMASK
uniform sampler2D _AlphaMask;
uniform vec4 _AlphaArea;
#endif
void main() {
    vec4 c = texture(_MainTex, vUV) * vColor * _Color;
#ifdef HAS_ALPHAMASK
    bool inside = vMaskUV.x >= _AlphaArea.x && vMaskUV.y >= _AlphaArea.y && vMaskUV.x < _AlphaArea.z && vMaskUV.y < _AlphaArea.w;
    c.a *= inside ? textureLod(_AlphaMask, vMaskUV, 0.0).a : 0.0;
#endif
    fragColor = c;
}
#endif
