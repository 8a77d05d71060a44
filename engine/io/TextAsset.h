// A text or raw-bytes asset: what bundles and built-in resources give for .txt, .json,
// .lua.txt and any file without a more specific type.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Object.h"

namespace engine {

class TextAsset : public Object {
    SLOT_CLASS(TextAsset)
public:
    TextAsset() = default;
    TextAsset(std::string name, std::string bytes) : bytes_(std::move(bytes)) { setName(std::move(name)); }

    // The contents as UTF-8 text (bytes as stored).
    const std::string& text() const { return bytes_; }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes_.data()); }
    size_t size() const { return bytes_.size(); }

private:
    std::string bytes_;
};

}  // namespace engine
