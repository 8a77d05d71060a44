// A winning symbol's shine: the graphic faded by _alpha and cut to the element's rectangle,
// given in world units by _MinX, _MinY, _MaxX, _MaxY (its highlight keeps them current).
#ifdef VERTEX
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
in vec2 vUV;
in vec4 vColor;
in vec2 vWorld;
uniform vec4 _Color;
uniform float _alpha;
uniform float _MinX;
uniform float _MinY;
uniform float _MaxX;
uniform float _MaxY;
void main() {
    if (vWorld.x < _MinX || vWorld.y < _MinY || vWorld.x >= _MaxX || vWorld.y >= _MaxY) discard;
    vec4 c = texture(_MainTex, vUV) * _Color * vColor;
    fragColor = vec4(c.rgb, c.a * _alpha);
}
#endif
