// Typed shader values by name.
#include "engine/render/PropertySheet.h"

#include <atomic>
#include <cstring>

#include "engine/render/Texture.h"

namespace engine {

// Stores shader values by name in a small ordered list and tells equal lists apart cheaply. The
// setters go through slot, which finds or appends the entry and gives the sheet a new stamp; the
// typed getters go through find and check the kind. Comparison tries the stamps first, then the
// entry count, then a cached digest, and only then the values themselves. A match makes both
// sheets share one stamp, so any new way of writing values must also take a fresh stamp.
const char* propertyKindName(PropertyKind kind) {
    switch (kind) {
        case PropertyKind::Int: return "int";
        case PropertyKind::Float: return "float";
        case PropertyKind::Vector: return "vector";
        case PropertyKind::Color: return "color";
        case PropertyKind::Texture: return "texture";
        case PropertyKind::FloatArray: return "floatArray";
        case PropertyKind::VectorArray: return "vectorArray";
        case PropertyKind::Matrix: return "matrix";
    }
    return "?";
}

bool propertyKindFromName(std::string_view n, PropertyKind& out) {
    // "range" and "colour" are accepted spellings only: propertyKindName gives them back as
    // "float" and "color".
    static const std::pair<std::string_view, PropertyKind> names[] = {
        {"int", PropertyKind::Int},           {"float", PropertyKind::Float},
        {"range", PropertyKind::Float},       {"vector", PropertyKind::Vector},
        {"color", PropertyKind::Color},       {"colour", PropertyKind::Color},
        {"texture", PropertyKind::Texture},   {"floatArray", PropertyKind::FloatArray},
        {"vectorArray", PropertyKind::VectorArray}, {"matrix", PropertyKind::Matrix}};
    for (const auto& [name, kind] : names)
        if (name == n) {
            out = kind;
            return true;
        }
    // An unknown name leaves `out` untouched; matching is case-sensitive.
    return false;
}

uint64_t PropertySheet::freshStamp() {
    // Sheets are also made while bundles load off the main thread.
    static std::atomic<uint64_t> next{1};
    // Relaxed order is enough, as the stamps only need to differ and order no other memory.
    // Counting starts at 1 because a hashStamp_ of 0 means nothing has been hashed yet.
    return next.fetch_add(1, std::memory_order_relaxed);
}

PropertySheet& PropertySheet::operator=(PropertySheet&& o) noexcept {
    // Without this, a self-move would move the values onto themselves and then change the stamp of
    // a sheet that was not written.
    if (this == &o) return *this;
    values_ = std::move(o.values_);
    stamp_ = o.stamp_;
    hash_ = o.hash_;
    hashStamp_ = o.hashStamp_;
    // The source keeps its old digest, but its new stamp no longer matches hashStamp_, so the next
    // hash is computed afresh.
    o.stamp_ = freshStamp();
    return *this;
}

uint64_t PropertySheet::hash() const {
    if (hashStamp_ == stamp_) return hash_;
    // A multiply-xor mix over the bytes that draw, eight at a time (a sheet's values are
    // rewritten and hashed again every frame on moving items); -0 and +0 (equal values) hash
    // apart, which only splits a batch.
    uint64_t h = 1469598103934665603ull;
    auto step = [&h](uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        // Multiplication carries changes only towards the high bits; the shift brings them back
        // down for the next word.
        h ^= h >> 29;
    };
    auto mix = [&step](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (; n >= 8; b += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, b, 8);
            step(w);
        }
        // The tail starts with the count of leftover bytes, so runs of one and two zero bytes
        // differ (256 and 131072). At most 7 bytes are left, so count and bytes fit in 64 bits.
        // "_Color" has 6 bytes and goes entirely through here.
        uint64_t tail = n;
        for (size_t i = 0; i < n; ++i) tail = tail << 8 | b[i];
        step(tail);
    };
    for (const PropertyValue& p : values_) {
        mix(p.name.data(), p.name.size());
        mix(&p.kind, sizeof p.kind);
        mix(&p.v, sizeof p.v);
        // Textures count by address, so two textures with equal pixels still make the sheets
        // differ.
        const Texture* t = p.texture.get();
        mix(&t, sizeof t);
        mix(p.floats.data(), p.floats.size() * sizeof(float));
        mix(p.vectors.data(), p.vectors.size() * sizeof(glm::vec4));
        // The matrix is skipped for other kinds to save hashing 64 bytes; sameValues still
        // compares it for every entry.
        if (p.kind == PropertyKind::Matrix) mix(&p.matrix, sizeof p.matrix);
    }
    hash_ = h;
    hashStamp_ = stamp_;
    return h;
}

bool PropertySheet::sameValues(const PropertySheet& other) const {
    if (stamp_ == other.stamp_) return true;
    // The counts are compared first, so sheets of different size are never hashed for this.
    if (values_.size() != other.values_.size() || hash() != other.hash()) return false;
    for (size_t i = 0; i < values_.size(); ++i) {
        const PropertyValue &x = values_[i], &y = other.values_[i];
        if (x.kind != y.kind || x.v != y.v || x.texture.get() != y.texture.get() || x.name != y.name ||
            x.floats != y.floats || x.vectors != y.vectors || x.matrix != y.matrix)
            return false;
    }
    // hashStamp_ moves along with the stamp, since the digests were just found equal; otherwise
    // `other` would be hashed again for nothing.
    other.stamp_ = other.hashStamp_ = stamp_;
    return true;
}

const PropertyValue* PropertySheet::find(std::string_view name) const {
    for (const PropertyValue& p : values_)
        if (p.name == name) return &p;
    return nullptr;
}

PropertyValue& PropertySheet::slot(std::string_view name, PropertyKind kind) {
    // Taken before the caller writes, so the returned entry must be filled at once, before
    // anything compares or hashes the sheet. A later call may append and move the entries, which
    // ends the reference.
    stamp_ = freshStamp();
    for (PropertyValue& p : values_)
        if (p.name == name) {
            // Only the kind changes here: data of the earlier kind stays in its own field, hidden
            // from the typed getters.
            p.kind = kind;
            return p;
        }
    PropertyValue& p = values_.emplace_back();
    p.name = name;
    p.kind = kind;
    return p;
}

// Integers are held as floats, exact up to 16777216; 16777217 would be stored as 16777216.
void PropertySheet::setInt(std::string_view name, int value) { slot(name, PropertyKind::Int).v.x = float(value); }
void PropertySheet::setFloat(std::string_view name, float value) { slot(name, PropertyKind::Float).v.x = value; }
void PropertySheet::setVector(std::string_view name, const glm::vec4& value) { slot(name, PropertyKind::Vector).v = value; }
void PropertySheet::setColor(std::string_view name, const glm::vec4& value) { slot(name, PropertyKind::Color).v = value; }
void PropertySheet::setTexture(std::string_view name, const Texture* value) {
    slot(name, PropertyKind::Texture).texture.reset(value);
}
void PropertySheet::setFloatArray(std::string_view name, const float* values, size_t count) {
    slot(name, PropertyKind::FloatArray).floats.assign(values, values + count);
}
void PropertySheet::setVectorArray(std::string_view name, const glm::vec4* values, size_t count) {
    slot(name, PropertyKind::VectorArray).vectors.assign(values, values + count);
}
void PropertySheet::setMatrix(std::string_view name, const glm::mat4& value) { slot(name, PropertyKind::Matrix).matrix = value; }

int PropertySheet::getInt(std::string_view name) const {
    const PropertyValue* p = find(name);
    // A float read as an int is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
    return p && (p->kind == PropertyKind::Int || p->kind == PropertyKind::Float) ? int(p->v.x) : 0;
}
float PropertySheet::getFloat(std::string_view name) const {
    const PropertyValue* p = find(name);
    return p && (p->kind == PropertyKind::Int || p->kind == PropertyKind::Float) ? p->v.x : 0.0f;
}
glm::vec4 PropertySheet::getVector(std::string_view name) const {
    const PropertyValue* p = find(name);
    return p && (p->kind == PropertyKind::Vector || p->kind == PropertyKind::Color) ? p->v : glm::vec4(0.0f);
}
Texture* PropertySheet::getTexture(std::string_view name) const {
    const PropertyValue* p = find(name);
    return p && p->kind == PropertyKind::Texture ? p->texture.get() : nullptr;
}
const std::vector<float>* PropertySheet::getFloatArray(std::string_view name) const {
    const PropertyValue* p = find(name);
    // Points into the sheet, so it lasts only until the sheet is next changed. Null means missing
    // or of another kind, while an array set empty gives a pointer to an empty vector.
    return p && p->kind == PropertyKind::FloatArray ? &p->floats : nullptr;
}
const std::vector<glm::vec4>* PropertySheet::getVectorArray(std::string_view name) const {
    const PropertyValue* p = find(name);
    return p && p->kind == PropertyKind::VectorArray ? &p->vectors : nullptr;
}

glm::mat4 PropertySheet::getMatrix(std::string_view name) const {
    const PropertyValue* p = find(name);
    return p && p->kind == PropertyKind::Matrix ? p->matrix : glm::mat4(1.0f);
}

void PropertySheet::merge(const PropertySheet& other) {
    for (const PropertyValue& o : other.values_) {
        // Names new to this sheet are appended in the other's order: A, B merged with B, C gives
        // A, B, C, with B and C from `other`. Every field is copied whatever the kind, so nothing
        // of the overwritten entry remains.
        PropertyValue& p = slot(o.name, o.kind);
        p.v = o.v;
        p.texture = o.texture;
        p.floats = o.floats;
        p.vectors = o.vectors;
        p.matrix = o.matrix;
    }
}

}  // namespace engine
