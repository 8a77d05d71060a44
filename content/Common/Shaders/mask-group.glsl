// A rect mask group member's fragment stage: cut to the group's world rectangle, and faded by a
// self soft mask's alpha inside its rectangle (hidden outside it). Each switch is a float the
// group sets (0 off, 1 on).
uniform sampler2D _AlphaMask;
uniform vec4 _AlphaMask_ST;
uniform vec4 _ClipGroupRect;  // xMin, yMin, width, height
uniform vec4 _ClipSoftRect;   // xMin, yMin, width, height
uniform float bUseGroupMask;
uniform float bUseSoftMask;

// Discards a fragment outside the group's rectangle.
void clipToMaskGroup(vec2 world) {
    if (bUseGroupMask > 0.5) {
        vec2 d = world - _ClipGroupRect.xy;
        if (d.x < 0.0 || d.y < 0.0 || d.x >= _ClipGroupRect.z || d.y >= _ClipGroupRect.w) discard;
    }
}

// What the alpha is multiplied by: 1 without a soft mask.
float softMaskAlpha(vec2 world) {
    if (bUseSoftMask > 0.5) {
        vec2 f = (world - _ClipSoftRect.xy) / _ClipSoftRect.zw;
        bool inside = f.x >= 0.0 && f.y >= 0.0 && f.x < 1.0 && f.y < 1.0;
        return inside ? textureLod(_AlphaMask, _AlphaMask_ST.zw + _AlphaMask_ST.xy * f, 0.0).a : 0.0;
    }
    return 1.0;
}
