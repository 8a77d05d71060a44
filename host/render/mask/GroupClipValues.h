// The group clip values of the sprite, particle and skeletal members, written into a sheet.
#pragma once
#include "engine/render/PropertySheet.h"

class CustomerRectMaskGroup;

namespace mask {

// `_ClipGroupRect` = the group's rectangle (xMin, yMin, width, height) and `bUseGroupMask` 1, or
// only `bUseGroupMask` 0 without a group.
template <class Sheet>
void WriteGroupClip(Sheet& s, const CustomerRectMaskGroup* group);

}  // namespace mask
