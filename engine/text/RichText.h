// The rich-text mesh (world and UI kinds): text with <color>, <size> and <sprite> tags laid
// out in a rectangle with alignment and wrapping, one mesh per material (the font's, then the
// sprite sheet's), and per-character text information scripts can edit and push back.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Value.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"

namespace engine {

// Inline sprites: one sheet texture and named pixel rectangles in it (rows top to bottom).
class TextSpriteSheet : public Object {
    SLOT_CLASS(TextSpriteSheet)
public:
    struct Sprite {
        int id = 0;
        std::string name;
        Rect rect;  // pixels, y from the top of the sheet
    };
    std::shared_ptr<Texture> texture;
    std::vector<Sprite> sprites;
    const Sprite* find(int id) const;
    const Sprite* find(std::string_view name) const;
    const std::shared_ptr<Material>& material();

private:
    std::shared_ptr<Material> material_;
};

// Alignment option numbers: horizontal bits 1 left, 2 centre, 4 right; vertical bits 256 top,
// 512 middle, 1024 bottom (257 top-left, 514 centre, 516 right, 1026 bottom ...).
enum TextAlignmentOption : int {
    TopLeft = 257, Top = 258, TopRight = 260, Left = 513, Center = 514, Right = 516,
    BottomLeft = 1025, Bottom = 1026, BottomRight = 1028,
};

struct TextCharacterInfo {
    uint32_t character = 0;  // the code point
    int materialReferenceIndex = 0;
    int vertexIndex = 0;     // first of its four vertices in its material's buffers
    bool isVisible = false;
};

struct TextMeshInfo {
    int vertexCount = 0;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> tangents;
    std::vector<glm::vec2> uvs0;
    std::vector<glm::vec2> uvs2;
    std::vector<glm::u8vec4> colors32;
    std::shared_ptr<Mesh> mesh;
    // Grows (or shrinks) every buffer to `size` vertices.
    void resizeMeshInfo(int size);
    // Zeroes the vertices from vertexCount to the end of the buffers.
    void clearUnusedVertices();
};

struct TextInfo {
    int characterCount = 0;
    int materialCount = 0;
    int lineCount = 0;
    std::vector<TextCharacterInfo> characterInfo;
    std::vector<TextMeshInfo> meshInfo;  // 0: the font's material, 1: the sprite sheet's
};

class RichText : public Component {
    SLOT_CLASS(RichText)
public:
    RichText();

    std::string text;
    std::shared_ptr<Font> font;
    std::shared_ptr<TextSpriteSheet> spriteAsset;
    float fontSize = 36;            // local units (UI: pixels); <size> tags change it
    glm::vec4 color{1.0f};
    int alignment = TopLeft;        // TextAlignmentOption
    bool enableWordWrapping = true;
    glm::vec2 rectSize{200, 50};    // the layout rectangle, centred on the object
    bool isUI = false;              // the world kind lays out at a tenth of a unit per unit size

    // Lays out and fills the buffers and meshes now.
    void forceMeshUpdate();
    const TextInfo& textInfo() const { return info_; }
    TextInfo& textInfo() { return info_; }
    // Pushes the (edited) buffers of every material back into its mesh.
    void updateVertexData();
    float preferredWidth();
    float preferredHeight();

    const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }

    // Process-wide: called with each label after its mesh was regenerated from changed text.
    static int addTextChangedListener(std::function<void(RichText*)> f);
    static void removeTextChangedListener(int id);

    void onLateUpdate() override;
    void onEnabled() override;
    void onDisabled() override;
    // The enabled labels of every world, for a drawing backend to find.
    static const std::vector<RichText*>& enabledLabels();

private:
    struct Glyph {
        uint32_t cp;
        int material;
        float advance, x0, x1, y0, y1;  // scaled box relative to the pen on the baseline
        glm::vec2 uv[4];                // bottom-left, top-left, top-right, bottom-right
        glm::u8vec4 color;
        float lineHeight, ascent, descent;
        bool visible, space, newline;
    };
    struct Line {
        size_t first = 0, end = 0;
        float width = 0, ascent = 0, descent = 0, height = 0;
    };
    void parse();
    bool applyTag(std::string_view tag);
    void layout(float wrapWidth, bool emit);
    bool changed() const;

    TextInfo info_;
    std::vector<Glyph> glyphs_;
    std::vector<Line> lines_;
    std::vector<glm::u8vec4> colorStack_;
    std::vector<float> sizeStack_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::string builtText_;
    const Font* builtFont_ = nullptr;
    float builtSize_ = 0;
    int builtAlignment_ = 0;
    glm::vec2 builtRect_{0};
    glm::vec4 builtColor_{0};
    bool builtWrap_ = false, everBuilt_ = false, reportedMissing_ = false;
    glm::vec2 preferred_{0};
};

}  // namespace engine
