// Deep child search, alpha setting and the screen overlap test.
#include "host/util/SceneObjectExtention.h"

#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/text/RichText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "luabind/Declare.h"

// Offers stateless helpers for searching a hierarchy, changing alpha and testing screen overlap,
// and binds them for scripts. The helpers check their object arguments first, so a missing one
// yields null, false or no change. The overlap test projects points of one rectangle through the
// camera and hands each to inRootRect, stopping at the first hit.
engine::Transform* SceneObjectExtention::FindDeepChild(engine::Transform* aParent, std::string_view aName) {
    if (!aParent || aParent->destroyed()) return nullptr;
    // Runs again at each level of the recursion, so a relative path such as "A/B" can match below
    // a descendant as well as below the starting parent.
    if (auto* direct = aParent->find(aName)) return direct;
    const int n = aParent->childCount();
    // The first child's whole subtree is searched before the second child, so with duplicate names
    // the earlier branch wins over a shallower match in a later one.
    for (int i = 0; i < n; ++i)
        if (auto* found = FindDeepChild(aParent->child(i), aName)) return found;
    return nullptr;
}

void SceneObjectExtention::SetAlpha(engine::Graphic* image, float alpha) {
    if (!engine::isAlive(image)) return;
    image->color.a = alpha;
}

void SceneObjectExtention::SetTextAlpha(engine::RichText* text, float alpha) {
    if (!engine::isAlive(text)) return;
    text->setAlpha(alpha);
}

namespace {
// The root's rect without a camera: its world corners' x, y are screen pixels.
bool inRootRect(const engine::RectTransform& root, glm::vec2 screen) {
    // Takes the smallest and largest x and y of the corners, so a rotated root is tested by its
    // upright bounding box. Edges count as inside: for a box from (0, 0) to (100, 50), the point
    // (100, 50) passes.
    const auto c = root.worldCorners();
    glm::vec2 lo(c[0]), hi(c[0]);
    for (const auto& p : c) {
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    return screen.x >= lo.x && screen.x <= hi.x && screen.y >= lo.y && screen.y <= hi.y;
}
}  // namespace

bool SceneObjectExtention::orContainRectTransform(engine::RectTransform* mRootRectTransform,
                                                  engine::RectTransform* mRectTransform1, engine::Camera* mCamera) {
    if (!engine::isAlive(mRootRectTransform) || !engine::isAlive(mRectTransform1) || !engine::isAlive(mCamera))
        return false;
    // The position goes first because one projection may settle the answer; the corners are
    // projected only when it lies outside.
    const glm::vec3 position = mRectTransform1->transform()->position();
    if (inRootRect(*mRootRectTransform, glm::vec2(mCamera->worldToScreenPoint(position)))) return true;
    for (const glm::vec3& corner : mRectTransform1->worldCorners())
        if (inRootRect(*mRootRectTransform, glm::vec2(mCamera->worldToScreenPoint(corner)))) return true;
    return false;
}

// Both alpha helpers are registered under the one script name SetAlpha, one taking a graphic and
// the other a rich text.
SLOT_EXPORT(SceneObjectExtention, "SceneObjectExtention") {
    c.staticFunction<&SceneObjectExtention::FindDeepChild>("FindDeepChild")
        .params({"aParent", "aName"})
        .staticFunction("SetAlpha", [](engine::Graphic* g, float a) { SceneObjectExtention::SetAlpha(g, a); })
        .params({"graphic", "alpha"})
        .staticFunction("SetAlpha", &SceneObjectExtention::SetTextAlpha)
        .params({"text", "alpha"})
        .staticFunction<&SceneObjectExtention::orContainRectTransform>("orContainRectTransform")
        .params({"mRootRectTransform", "mRectTransform1", "mCamera"});
}

// Also callable on the image itself: img:SetAlpha(0.5).
SLOT_EXPORT(engine::Graphic) {
    // Goes through the static helper, so both call forms change alpha the same way.
    c.method("SetAlpha", [](engine::Graphic& self, float alpha) { SceneObjectExtention::SetAlpha(&self, alpha); })
        .params({"alpha"});
}

// As an extension method it is also callable on a transform: t:FindDeepChild("CurvePos").
SLOT_EXPORT(engine::Transform) {
    c.method("FindDeepChild", [](engine::Transform& self, std::string_view aName) {
        return SceneObjectExtention::FindDeepChild(&self, aName);
    })
        .params({"aName"});
}
