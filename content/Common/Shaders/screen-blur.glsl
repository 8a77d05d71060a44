#version 300 es
// The loading screen's blur, one pass per direction over a reduced copy of the camera image:
// pass 2 blurs across (nine taps of a Gaussian), pass 3 along; passes 0 and 1 copy. The pass
// is chosen by PASS, defined when the pass is compiled (2 when nothing defines it).
#ifndef PASS
#define PASS 2
#endif
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
uniform mat4 uMatrix;
out vec2 vUV;
void main() {
    vUV = aUV;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
precision highp float;
in vec2 vUV;
uniform sampler2D _MainTex;
uniform float _BlurSize;  // tap spacing in texels
out vec4 fragColor;
void main() {
#if PASS == 2 || PASS == 3
#if PASS == 2
    vec2 step = vec2(_BlurSize / float(textureSize(_MainTex, 0).x), 0.0);
#else
    vec2 step = vec2(0.0, _BlurSize / float(textureSize(_MainTex, 0).y));
#endif
    const float w0 = 0.2270270270, w1 = 0.1945945946, w2 = 0.1216216216, w3 = 0.0540540541, w4 = 0.0162162162;
    vec4 c = texture(_MainTex, vUV) * w0;
    c += (texture(_MainTex, vUV + step) + texture(_MainTex, vUV - step)) * w1;
    c += (texture(_MainTex, vUV + 2.0 * step) + texture(_MainTex, vUV - 2.0 * step)) * w2;
    c += (texture(_MainTex, vUV + 3.0 * step) + texture(_MainTex, vUV - 3.0 * step)) * w3;
    c += (texture(_MainTex, vUV + 4.0 * step) + texture(_MainTex, vUV - 4.0 * step)) * w4;
    fragColor = c;
#else
    fragColor = texture(_MainTex, vUV);
#endif
}
#endif
