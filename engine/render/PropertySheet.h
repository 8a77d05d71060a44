// Typed shader values by name: what materials and per-renderer property blocks both hold.
// Entries keep their first-set order; setting an existing name overwrites it in place, so a
// steady frame that rewrites the same values allocates nothing. Each sheet carries a stamp
// naming its content, so the draw sink tells equal sheets apart by one number.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace engine {

class Texture;

enum class PropertyKind { Int, Float, Vector, Color, Texture, FloatArray, VectorArray, Matrix };
const char* propertyKindName(PropertyKind kind);
// "int", "float", "vector", "color" (or "colour"), "texture", "floatArray", "vectorArray", "matrix".
bool propertyKindFromName(std::string_view name, PropertyKind& out);

struct PropertyValue {
    std::string name;
    PropertyKind kind = PropertyKind::Float;
    glm::vec4 v{0.0f};  // int and float in x; vector and colour in xyzw
    Ref<Texture> texture;
    std::vector<float> floats;
    std::vector<glm::vec4> vectors;
    glm::mat4 matrix{1.0f};  // a 4x4 matrix, columns first (a mat4 uniform)
};

class PropertySheet {
public:
    PropertySheet() : stamp_(freshStamp()) {}
    PropertySheet(const PropertySheet& o) = default;
    // A sheet moved from holds nothing, so it takes a stamp of its own.
    PropertySheet(PropertySheet&& o) noexcept
        : values_(std::move(o.values_)), stamp_(o.stamp_), hash_(o.hash_), hashStamp_(o.hashStamp_) {
        o.stamp_ = freshStamp();
    }
    PropertySheet& operator=(const PropertySheet& o) = default;
    PropertySheet& operator=(PropertySheet&& o) noexcept;

    void setInt(std::string_view name, int value);
    void setFloat(std::string_view name, float value);
    void setVector(std::string_view name, const glm::vec4& value);
    void setColor(std::string_view name, const glm::vec4& value);
    void setTexture(std::string_view name, const Texture* value);
    void setFloatArray(std::string_view name, const float* values, size_t count);
    void setVectorArray(std::string_view name, const glm::vec4* values, size_t count);
    void setMatrix(std::string_view name, const glm::mat4& value);

    // Reads give the kind's zero when the name is missing or was set with another kind
    // (int and float read each other, as do vector and colour).
    int getInt(std::string_view name) const;
    float getFloat(std::string_view name) const;
    glm::vec4 getVector(std::string_view name) const;
    glm::vec4 getColor(std::string_view name) const { return getVector(name); }
    Texture* getTexture(std::string_view name) const;
    const std::vector<float>* getFloatArray(std::string_view name) const;
    const std::vector<glm::vec4>* getVectorArray(std::string_view name) const;
    // The identity when missing or of another kind.
    glm::mat4 getMatrix(std::string_view name) const;

    const PropertyValue* find(std::string_view name) const;
    bool has(std::string_view name) const { return find(name) != nullptr; }
    bool empty() const { return values_.empty(); }
    void clear() {
        values_.clear();
        stamp_ = freshStamp();
    }
    const std::vector<PropertyValue>& values() const { return values_; }

    // Sheets with the same stamp hold the same values. Every write takes a stamp never used
    // before and a copy takes its source's, so an unchanged sheet keeps its stamp.
    uint64_t stamp() const { return stamp_; }
    // Same names, kinds and values in the same order. Found equal by comparing them, `other`
    // takes this sheet's stamp, so asking again about the same pair compares one number (the
    // draw sink asks it of every neighbouring pair of renderer blocks, every frame).
    bool sameValues(const PropertySheet& other) const;

    // Values of `other` overwrite or join this sheet's.
    void merge(const PropertySheet& other);

private:
    static uint64_t freshStamp();
    PropertyValue& slot(std::string_view name, PropertyKind kind);
    // A digest of the values, kept for `hashStamp_`: unequal digests end a comparison at once.
    uint64_t hash() const;
    std::vector<PropertyValue> values_;
    // Changed by `sameValues` on a const sheet: only ever to a stamp of equal content.
    mutable uint64_t stamp_;
    mutable uint64_t hash_ = 0, hashStamp_ = 0;
};

}  // namespace engine
