// Collecting a camera's frame into a draw sink.
#include "engine/render/DrawCollector.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/DrawGroup.h"
#include "engine/render/DrawSink.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// The groups of one view in drawing order; storage kept by the sink between views.
struct GroupOrder {
    struct Entry {
        DrawGroup* group;
        int order;
        // The entry's place in collection order, which is also its slot in `paths`. Sorting moves
        // the entries but not the paths, so the comparator reaches a path through this index.
        size_t index;
    };
    std::vector<Entry> entries;
    // Grown but not shrunk by `emitGroups`, so the inner vectors keep their capacity. Only the
    // first `entries.size()` slots belong to the current view; later ones may hold paths of an
    // earlier one.
    std::vector<std::vector<int>> paths;
};

// Picks the groups whose camera is exactly `camera`, so null selects the overlay groups, then
// sorts them and lets each write into the sink.
void emitGroups(World& world, const Camera* camera, DrawSink& sink) {
    const std::vector<DrawGroup*>& groups = RenderSystem::of(world).groups();
    if (groups.empty()) return;
    GroupOrder& g = sink.scratch<GroupOrder>();
    g.entries.clear();
    for (DrawGroup* group : groups)
        if (group->groupCamera() == camera) {
            const size_t n = g.entries.size();
            if (g.paths.size() <= n) g.paths.resize(n + 1);
            std::vector<int>& path = g.paths[n];
            path.clear();
            // Walks up to the root, noting each object's place among its siblings; the root itself
            // adds nothing. The third child of the root's first child pushes 2, then 0, which the
            // reverse below turns into {0, 2}.
            for (const SceneObject* o = group->groupObject(); o && o->parent(); o = o->parent()) {
                const auto& sib = o->parent()->children();
                path.push_back(int(std::find(sib.begin(), sib.end(), o) - sib.begin()));
            }
            std::reverse(path.begin(), path.end());
            g.entries.push_back({group, group->groupOrder(), n});
        }
    std::sort(g.entries.begin(), g.entries.end(), [&g](const GroupOrder::Entry& a, const GroupOrder::Entry& b) {
        if (a.order != b.order) return a.order < b.order;
        // Vectors compare lexicographically, so {0} comes before {0, 2} and that before {1}: a
        // parent precedes its descendants, and siblings follow child order.
        if (g.paths[a.index] != g.paths[b.index]) return g.paths[a.index] < g.paths[b.index];
        // `std::sort` is not stable, so this last key keeps groups with equal order and path from
        // changing places between frames.
        return a.index < b.index;
    });
    for (const GroupOrder::Entry& e : g.entries) e.group->emitGroup(sink);
}

}  // namespace

glm::mat4 DrawCollector::cameraMatrix(const Camera& camera) {
    const Transform* t = camera.transform();
    // The inverse of the camera's placement: move by the negated position first, then undo the
    // rotation. The transform's scale takes no part.
    const glm::mat4 view = glm::mat4_cast(glm::inverse(t->rotation())) * glm::translate(glm::mat4(1.0f), -t->position());
    const float n = camera.nearClipPlane, f = camera.farClipPlane;
    glm::mat4 p(0.0f);
    if (camera.orthographic) {
        const float halfH = camera.orthographicSize, halfW = halfH * camera.aspect();
        p[0][0] = 1.0f / halfW;
        p[1][1] = 1.0f / halfH;
        // Maps depth n to -1 and f to 1. With n = 1 and f = 3 the scale is 1 and the offset -2, so
        // z = 1 gives -1 and z = 3 gives 1.
        p[2][2] = 2.0f / (f - n);
        p[3][2] = -(f + n) / (f - n);
        p[3][3] = 1.0f;
    } else {
        const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
        p[0][0] = 1.0f / (tanHalf * camera.aspect());
        p[1][1] = 1.0f / tanHalf;
        p[2][2] = (f + n) / (f - n);
        // Clip w becomes the view depth, positive in front because the camera looks along +z. With
        // n = 1 and f = 3, clip z is 2z - 3: z = 1 gives -1/1 and z = 3 gives 3/3, again -1 to 1
        // after the divide.
        p[2][3] = 1.0f;
        p[3][2] = -2.0f * f * n / (f - n);
    }
    return p * view;
}

bool DrawCollector::insideFrustum(const glm::mat4& m, const RenderBounds& b) {
    // Counts the corners beyond each clip plane. A box is rejected only when all eight lie beyond
    // the same one, so a box outside across several planes may still be kept, but one that reaches
    // into view is not dropped.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        // The low three bits of `i` choose the signs: i = 5 is the corner at +x, -y, +z.
        const glm::vec3 c = b.center + b.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const glm::vec4 p = m * glm::vec4(c, 1.0f);
        // Compared with w instead of dividing by it, so corners at or behind the camera need no
        // special case.
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    for (int o : outside)
        if (o == 8) return false;
    return true;
}

void DrawCollector::collectCamera(World& world, Camera& camera, DrawSink& sink) {
    DrawView view;
    view.camera = &camera;
    view.viewProjection = cameraMatrix(camera);
    view.right = camera.transform()->right();
    view.up = camera.transform()->up();
    // Clears the streams, so it has to come before anything is added.
    sink.begin(view);
    const bool perspective = !camera.orthographic;
    for (const DrawItem& d : RenderSystem::of(world).drawList()) {
        if (!d.renderer) continue;
        // Orthographic views skip this test and take the draw list as it stands.
        if (perspective && !insideFrustum(view.viewProjection, d.renderer->bounds())) continue;
        sink.add(*d.renderer);
    }
    emitGroups(world, &camera, sink);
}

void DrawCollector::collectOverlay(World& world, int width, int height, DrawSink& sink) {
    // The camera stays null and `right` and `up` keep their defaults, since an overlay has no
    // camera to face.
    DrawView view;
    // One unit is one pixel, with the origin at the bottom left: in a 1920 x 1080 frame the point
    // (960, 540) lands at the centre of clip space.
    view.viewProjection = glm::ortho(0.0f, float(width), 0.0f, float(height), -1000.0f, 1000.0f);
    sink.begin(view);
    emitGroups(world, nullptr, sink);
}

}  // namespace engine
