// Rolls a flat strip onto a curve group's drum (vertex stage). _Center is the drum's axis point
// (the group's x, y and z + radius; w 1 when x is the zone's centre too). A vertex keeps its
// distance d from the axis and turns by its height over the axis as an arc:
// a = clamp((y - cy) / d, -pi, pi), giving (x, cy + d sin a, cz - d cos a).
uniform highp vec4 _Center;
vec3 bend(vec3 p) {
    float d = _Center.z - p.z;
    if (abs(d) < 1e-6) return p;
    float a = clamp((p.y - _Center.y) / d, -3.14159265, 3.14159265);
    return vec3(p.x, _Center.y + d * sin(a), _Center.z - d * cos(a));
}
