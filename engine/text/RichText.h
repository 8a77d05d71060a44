// The rich-text mesh (world and UI kinds): text with <color>, <size> and <sprite> tags shaped
// and laid out in a rectangle with alignment, wrapping and auto-size, one mesh per material
// (the font's, then the sprite sheet's), and per-character text information scripts can edit
// and push back.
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
// Asset: "<name>.spritesheet.json" (docs/text.md).
class TextSpriteSheet : public Object {
    SLOT_CLASS(TextSpriteSheet)
public:
    // Parses a declaration; the texture comes from `texture` (a path beside the sheet). None
    // and `error` naming the sheet and the field when it is malformed or the texture is missing.
    static std::shared_ptr<TextSpriteSheet> Parse(
        std::string_view json, std::string_view sourceName,
        const std::function<std::shared_ptr<Texture>(std::string_view)>& texture, std::string* error);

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
    // A 16-bit code unit: a character beyond U+FFFF takes two records, its high surrogate
    // (with the quad) and its low surrogate (invisible, no quad).
    uint32_t character = 0;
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
    // Auto-size: each regeneration sets fontSize to the largest size in [fontSizeMin,
    // fontSizeMax] at which the text fits the rectangle (fontSizeMin when none does).
    bool enableAutoSizing = false;
    float fontSizeMin = 18, fontSizeMax = 72;
    // The largest font size content may declare (local units).
    static constexpr float maxFontSize = 10000;

    // The keyword that turns on clipping to "_ClipRect" (xMin, yMin, xMax, yMax) in the font
    // material's shader.
    static constexpr const char* kClipKeyword = "UI_CLIP_RECT";
    // The material every label of the font shares: the font's own unless one was set.
    std::shared_ptr<Material> fontSharedMaterial() const;
    // Also drops this label's instance material.
    void setFontSharedMaterial(std::shared_ptr<Material> material);
    // This label's own material: on first ask a copy of the shared one named
    // "<shared name> (Instance)"; drawn instead of the shared one from then on.
    const std::shared_ptr<Material>& fontMaterial();
    void setFontMaterial(std::shared_ptr<Material> material);
    // A new instance material for clipping: a copy of `source` (the shared material when none)
    // with its shader, values and keywords, named "<source name> (Instance)", the clip keyword
    // on. Replaces any instance this label had.
    const std::shared_ptr<Material>& makeClipMaterial(const std::shared_ptr<Material>& source = nullptr);
    bool hasInstanceMaterial() const { return instanceMaterial_ != nullptr; }
    // The layout rectangle in the object's local space (units of the kind).
    Rect localRect() const;
    // Keeps the colour and replaces only its alpha.
    void setAlpha(float alpha) { color.a = alpha; }

    // Lays out and fills the buffers and meshes now.
    void forceMeshUpdate();
    const TextInfo& textInfo() const { return info_; }
    TextInfo& textInfo() { return info_; }
    // Pushes the (edited) buffers of every material back into its mesh.
    void updateVertexData();
    float preferredWidth();
    float preferredHeight();
    // The laid-out block (widest line, height of the lines) of the last regeneration, in units
    // of the kind; what auto-size fits into the rectangle.
    glm::vec2 layoutSize() const { return laidOut_ * (isUI ? 1.0f : 0.1f); }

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
        uint32_t cp;       // the code unit of the record
        uint32_t shapeCp;  // the whole code point, shaped and drawn
        int material;
        float advance, x0, x1, y0, y1;  // scaled box relative to the pen on the baseline
        glm::vec2 uv[4];                // bottom-left, top-left, top-right, bottom-right
        glm::u8vec4 color;
        float scale, lineHeight, ascent, descent;
        bool visible, space, newline;
        bool runBreak;  // a <size> or <sprite> tag came before it: a new shaping run
        bool trail;     // the low surrogate of the character before it
    };
    struct Line {
        size_t first = 0, end = 0;
        float width = 0, ascent = 0, descent = 0, height = 0;
    };
    void parse();
    void shapeRuns();
    float fitFontSize();
    bool applyTag(std::string_view tag);
    void layout(float wrapWidth, bool emit);
    bool changed() const;

    TextInfo info_;
    std::vector<Glyph> glyphs_;
    std::vector<Line> lines_;
    std::vector<glm::u8vec4> colorStack_;
    std::vector<float> sizeStack_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::shared_ptr<Material> sharedMaterial_, instanceMaterial_;
    // The shaped runs of the last text, kept while text, font and sprite sheet stay the same
    // (shaping is at the font's own size, so size changes reuse them).
    std::vector<ShapedCharacter> shaped_;
    std::vector<CharacterInfo> glyphInfo_;  // of shaped_[i]'s glyph at the atlas size below
    glm::ivec2 glyphInfoAtlas_{0};
    bool shapedMissing_ = false;
    std::vector<uint32_t> runCodePoints_;
    std::string shapedText_;
    std::shared_ptr<Font> shapedFont_;
    std::shared_ptr<TextSpriteSheet> shapedSheet_;
    bool pendingBreak_ = false;
    std::string builtText_;
    const Font* builtFont_ = nullptr;
    float builtSize_ = 0;
    int builtAlignment_ = 0;
    glm::vec2 builtRect_{0};
    glm::vec4 builtColor_{0};
    float builtSizeMin_ = 0, builtSizeMax_ = 0;
    bool builtWrap_ = false, builtAutoSize_ = false, everBuilt_ = false, reportedMissing_ = false,
         reportedSprite_ = false;
    glm::vec2 preferred_{0}, laidOut_{0};
};

}  // namespace engine
