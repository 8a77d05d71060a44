// The plain text mesh: one string in one font, lines split at '\n', aligned and anchored,
// built into the mesh of the object's mesh filter whenever what it shows changed.
#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/text/Font.h"

namespace engine {

class Mesh;

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class TextMesh : public Component {
    SLOT_CLASS(TextMesh)
public:
    std::string text;
    std::shared_ptr<Font> font;
    int fontSize = 0;          // 0: the font's own size; otherwise its glyphs scaled to this
    int fontStyle = 0;         // FontStyle; the font asset decides the glyphs, kept for scripts
    float characterSize = 1;   // one font pixel is characterSize / 10 units
    int alignment = 0;         // TextAlignment, of each line within the block
    int anchor = 0;            // TextAnchor, the block's point at the object's origin
    float lineSpacing = 1;     // multiple of the font's line height
    glm::vec4 color{1.0f};

    // Builds the mesh now (also done after the frame's updates when anything shown changed).
    void rebuild();
    Mesh* mesh();
    // The block's size in units as last built.
    glm::vec2 size() const { return size_; }
    bool reportedMissingGlyph() const { return reportedMissing_; }

    void onLateUpdate() override;

private:
    bool changed() const;
    struct Built {
        std::string text;
        const Font* font = nullptr;
        int fontSize = 0, alignment = 0, anchor = 0;
        float characterSize = 0, lineSpacing = 0;
        glm::vec4 color{0};
        int atlasW = 0, atlasH = 0;
    } built_;
    bool everBuilt_ = false;
    const Material* fontMaterialSet_ = nullptr;  // what the last build gave the renderer
    bool reportedMissing_ = false;
    glm::vec2 size_{0};
};

}  // namespace engine
