// Particles: soft round billboards in the particle's colour; PARTICLE_TEXTURED samples
// _MainTex instead of the round falloff.
#ifdef VERTEX
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
#else
in vec2 vUV;
in vec4 vColor;
uniform vec4 _TintColor;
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
