#version 300 es
// Particles: soft round billboards in the particle's colour; PARTICLE_TEXTURED samples
// _MainTex instead of the round falloff.
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform vec4 _TintColor;
out vec4 fragColor;
void main() {
#ifdef PARTICLE_TEXTURED
    vec4 c = texture(_MainTex, vUV);
#else
    float d = length(vUV - vec2(0.5)) * 2.0;
    vec4 c = vec4(1.0, 1.0, 1.0, clamp(1.0 - d * d, 0.0, 1.0));
#endif
    fragColor = c * vColor * _TintColor;
}
#endif
