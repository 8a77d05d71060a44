// Particles seen through a slice mask (the material a particle slice-mask member is authored
// with): each world region takes the mask alpha from its part of the mask texture (repeated
// across tiled regions); outside every region the particle is hidden.
#ifdef VERTEX
out vec2 vUV;
out vec4 vColor;
out vec2 vWorld;
void main() {
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    vWorld = aPosition.xy;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
precision highp float;
in vec2 vUV;
in vec4 vColor;
in vec2 vWorld;
uniform sampler2D _AlphaMask;
uniform vec4 _TintColor;
uniform float nSliceCount;
uniform float nTiledSliceCount;
uniform vec4 _ClipRect[9];
uniform vec4 _AlphaMask_ST[9];
uniform vec4 _TiledCount[9];

float sliceMaskAlpha(vec2 p) {
    int stretched = int(nSliceCount + 0.5);
    int tiled = int(nTiledSliceCount + 0.5);
    for (int i = 0; i < 9; ++i) {
        if (i >= stretched && i >= tiled) break;
        vec4 r = _ClipRect[i];
        if (p.x < r.x || p.y < r.y || p.x >= r.z || p.y >= r.w) continue;
        vec2 f = (p - r.xy) / (r.zw - r.xy);
        if (i < tiled) f = fract(f * _TiledCount[i].xy);
        return textureLod(_AlphaMask, _AlphaMask_ST[i].zw + _AlphaMask_ST[i].xy * f, 0.0).a;
    }
    return 0.0;
}

void main() {
    vec4 c = texture(_MainTex, vUV) * _TintColor * vColor;
    c.a *= sliceMaskAlpha(vWorld);
    fragColor = c;
}
#endif
