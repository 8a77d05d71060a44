// The shadow of a 3D reel symbol. Each vertex p goes along _ShadowProjDir onto the plane
// through _WorldPos whose normal is _ShadowPlane.xyz, _ShadowPlane.w behind it:
// p + t * dir with dot(n, p + t * dir - _WorldPos) = w. The shadow is the texture's alpha in
// black at _ShadowFadeParams.z, fading with the distance travelled (t * _ShadowFalloff *
// _ShadowInvLen) and with the distance from _WorldPos over _ShadowFadeParams.x; cut by the
// two mask markers like the symbol itself.
#ifdef VERTEX
uniform vec4 _WorldPos;
uniform vec4 _ShadowPlane;
uniform vec4 _ShadowProjDir;
uniform vec4 _ShadowFadeParams;
uniform float _ShadowFalloff;
uniform float _ShadowInvLen;
out vec2 vUV;
out float vFade;
out float vWorldY;
void main() {
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vec3 n = normalize(_ShadowPlane.xyz);
    vec3 dir = _ShadowProjDir.xyz;
    float along = dot(n, dir);
    float t = abs(along) < 1e-4 ? 0.0 : (_ShadowPlane.w - dot(n, aPosition - _WorldPos.xyz)) / along;
    vec3 s = aPosition + t * dir;
    float travel = clamp(1.0 - abs(t) * _ShadowFalloff * _ShadowInvLen, 0.0, 1.0);
    float range = _ShadowFadeParams.x > 0.0 ? clamp(1.0 - length(s - _WorldPos.xyz) / _ShadowFadeParams.x, 0.0, 1.0) : 1.0;
    vFade = _ShadowFadeParams.z * travel * range;
    vWorldY = aPosition.y;
    gl_Position = uMatrix * vec4(s, 1.0);
}
#else
in vec2 vUV;
in float vFade;
in highp float vWorldY;
uniform highp vec4 _WorldPosMaskPosUp;
uniform highp vec4 _WorldPosMaskPosDown;
void main() {
    if (_WorldPosMaskPosUp.w > 0.5 && vWorldY > _WorldPosMaskPosUp.y) discard;
    if (_WorldPosMaskPosDown.w > 0.5 && vWorldY < _WorldPosMaskPosDown.y) discard;
    fragColor = vec4(0.0, 0.0, 0.0, texture(_MainTex, vUV).a * vFade);
}
#endif
