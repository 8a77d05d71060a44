// Full-screen blur for blits into smaller images: pass 0 down-samples (four bilinear taps
// cover the 4x4 texels around each pixel), pass 1 copies, passes 2 and 3 blur horizontally and
// vertically (a 9-tap Gaussian read in 5 bilinear taps, _BlurSize texels apart). Each pass
// replaces its destination (_SrcBlend 1, _DstBlend 0).
#ifdef VERTEX
out vec2 vUV;
void main() {
    vUV = aUV;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
in vec2 vUV;
uniform float _BlurSize;

vec4 gaussian(vec2 dir) {
    vec2 d1 = dir * 1.3846153846, d2 = dir * 3.2307692308;
    return texture(_MainTex, vUV) * 0.2270270270 +
           (texture(_MainTex, vUV + d1) + texture(_MainTex, vUV - d1)) * 0.3162162162 +
           (texture(_MainTex, vUV + d2) + texture(_MainTex, vUV - d2)) * 0.0702702703;
}

void main() {
    vec2 texel = _MainTex_TexelSize.xy;
#if PASS == 0
    fragColor = (texture(_MainTex, vUV + texel * vec2(-1.0, -1.0)) + texture(_MainTex, vUV + texel * vec2(1.0, -1.0)) +
                 texture(_MainTex, vUV + texel * vec2(-1.0, 1.0)) + texture(_MainTex, vUV + texel * vec2(1.0, 1.0))) * 0.25;
#elif PASS == 1
    fragColor = texture(_MainTex, vUV);
#elif PASS == 2
    fragColor = gaussian(vec2(texel.x * _BlurSize, 0.0));
#else
    fragColor = gaussian(vec2(0.0, texel.y * _BlurSize));
#endif
}
#endif
