// Curve skeletons: the page texture times _Color and the slot colour, rolled onto the curve
// group's drum as curve items are (curve-zone.glsl; _Center.w is 0, so only the zone's height
// clips). HAS_ALPHAMASK maps the skeleton's own-space position through _AlphaMask_ST.
#include "curve-zone.glsl"
#ifndef VERTEX
void main() { fragColor = curveZoneColor(); }
#endif
