// Transform math and the dirty-flag cache.
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

namespace engine {

// Turns local position, rotation and scale into world placement and back. The local setters store
// their value and call markDirty, which flags the whole subtree; localToWorldMatrix rebuilds a
// flagged matrix on its next read, asking the parent first. World setters convert into the
// parent's space and go through the local setters, so they flag the subtree too. Rotation is
// stored as a quaternion, and Euler angles are converted on the way in and out.
static glm::quat eulerToQuat(const glm::vec3& degrees) {
    // Applied Z, then X, then Y (roll, pitch, yaw), the usual order for a Y-up frame.
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

static glm::vec3 quatToEuler(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; recover x from m[2][1] (column 2, row 1).
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, and asin would then return NaN.
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Within about 0.8 degrees of straight up or down cos x is near zero, so yaw and roll turn
        // about the same axis. Roll is set to 0 and yaw takes the whole turn, read from the first
        // column, which is (cos y, 0, -sin y) when z is 0.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    // asin and atan2 give signed angles, so a pitch of -90 is reported as 270.
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0) d[i] += 360.0f;
    return d;
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::mat4_cast(localRotation_);
    // Scaling the rotation's columns amounts to rotation times scale: a point is scaled first,
    // then rotated, then moved by column 3.
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = glm::vec4(localPosition_, 1.0f);
    return m;
}

void Transform::markDirty() {
    ++version_;
    dirty_ = true;
    // Children are marked even when this one already was: they may have been read since.
    if (auto* so = sceneObject())
        for (auto* c : so->children()) c->transform()->markDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Transform* p = parent();
        world_ = p ? p->localToWorldMatrix() * localMatrix() : localMatrix();
        dirty_ = false;
    }
    return world_;
}

void Transform::setLocalPosition(const glm::vec3& p) { localPosition_ = p; markDirty(); }
void Transform::setLocalRotation(const glm::quat& r) { localRotation_ = glm::normalize(r); markDirty(); }
void Transform::setLocalScale(const glm::vec3& s) { localScale_ = s; markDirty(); }
glm::vec3 Transform::localEulerAngles() const { return quatToEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(eulerToQuat(d)); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

void Transform::setPosition(const glm::vec3& p) {
    Transform* par = parent();
    // With an unrotated, unscaled parent at x = 10, a world x of 12 is stored as a local x of 2.
    setLocalPosition(par ? par->inverseTransformPoint(p) : p);
}

glm::quat Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const glm::quat& r) {
    Transform* p = parent();
    // World rotation is parent times local, so the parent's inverse has to multiply from the left.
    setLocalRotation(p ? glm::inverse(p->rotation()) * r : r);
}

glm::vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(eulerToQuat(d)); }

// Multiplied per component without regard to rotation: under a parent scaled (2, 1, 1), a child
// turned 90 degrees about Z still reports (2, 1, 1), though its matrix stretches its own Y axis.
glm::vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::transformVector(const glm::vec3& v) const {
    // With w = 0 the translation column drops out, while rotation and scale still apply.
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}

glm::vec3 Transform::inverseTransformVector(const glm::vec3& v) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(v, 0.0f));
}

Transform* Transform::parent() const {
    auto* so = sceneObject();
    return so && so->parent() ? so->parent()->transform() : nullptr;
}

void Transform::setParent(Transform* p, bool worldPositionStays) {
    sceneObject()->setParent(p ? p->sceneObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return static_cast<int>(sceneObject()->children().size()); }

Transform* Transform::child(int index) const {
    auto& c = sceneObject()->children();
    return index >= 0 && index < static_cast<int>(c.size()) ? c[index]->transform() : nullptr;
}

Transform* Transform::find(std::string_view path) const {
    auto* so = sceneObject()->find(path);
    return so ? so->transform() : nullptr;
}

}  // namespace engine
