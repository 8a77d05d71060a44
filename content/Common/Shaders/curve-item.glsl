// Curve items: a flat strip rolled onto the drum of its curve group, clipped to the zone and
// optionally masked (curve-zone.glsl has the geometry, the zone and HAS_ALPHAMASK).
#include "curve-zone.glsl"
#ifndef VERTEX
void main() {
    vec4 c = curveZoneColor();
    fragColor = vec4(c.rgb * c.a, c.a);  // premultiplied: the blend options take one for the source
}
#endif
