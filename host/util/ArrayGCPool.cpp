// The script view of the one pool instance scripts reach: the curve item's corner pool of 3D
// vectors (under the pool's own name).
#include "host/util/ArrayGCPool.h"

#include <glm/glm.hpp>

#include "luabind/Declare.h"

SLOT_EXPORT(vd_System::ArrayGCPool<glm::vec3>, "ArrayGCPool", "vd_System") {
    c.constructor<>()
        .method<&vd_System::ArrayGCPool<glm::vec3>::Pop>("Pop")
        .params({"Length"})
        // Lua hands over a table: it arrives as a new array, kept for the next Pop of its length.
        .method("recycle", [](vd_System::ArrayGCPool<glm::vec3>& p, std::vector<glm::vec3> array) { p.recycle(std::move(array)); })
        .params({"array"})
        .method<&vd_System::ArrayGCPool<glm::vec3>::release>("release");
}
