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
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextSpriteSheet.h"

namespace engine {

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

class DrawGroup;

// A renderer: world labels join their camera's draw list with their sorting layer, order,
// property block and bounds; UI labels (isUI) draw in their canvas's render list instead.
class RichText : public Renderer {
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
    // Every character as laid out by the last regeneration (position, line, advance, colour),
    // in units of the kind times ten for the world kind (the mesh holds the scaled copy).
    const TextLayout& layout() const { return layout_; }
    // Regenerates now if the font's atlas grew since the last regeneration, whose UVs it
    // moved; drawing calls it, so a label never draws with UVs of an older atlas.
    void refreshIfAtlasChanged();
    // Counts regenerations: a component that rewrites the buffers (a beat) takes them again
    // when it moved on, whatever the cause (text, colour, size, a grown atlas).
    uint64_t buildCount() const { return builds_; }

    // Process-wide: called with each label after its mesh was regenerated from changed text.
    static int addTextChangedListener(std::function<void(RichText*)> f);
    static void removeTextChangedListener(int id);

    void onLateUpdate() override;
    void onEnabled() override;
    void onDisabled() override;
    void onParentChanged() override { syncPlacement(); }

    // Around the rectangle and the glyphs (which may overflow it), in local space.
    RenderBounds localBounds() const override;
    // Each material's mesh (the font's, then the sprite sheet's) through its transform
    // (RichTextDraw.cpp).
    void emitOwn(DrawSink& sink) override;

private:
    void parse();
    float fitFontSize();
    void layout(float wrapWidth, bool emit);
    bool changed() const;
    // World labels are drawn by camera with their materials; UI labels by their canvas.
    void syncPlacement();
    DrawGroup* listedIn_ = nullptr;

    TextInfo info_;
    TextLayout layout_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::shared_ptr<Material> sharedMaterial_, instanceMaterial_;
    std::string builtText_;
    const Font* builtFont_ = nullptr;
    uint64_t builtAtlas_ = 0;
    float builtSize_ = 0;
    int builtAlignment_ = 0;
    glm::vec2 builtRect_{0};
    glm::vec4 builtColor_{0};
    float builtSizeMin_ = 0, builtSizeMax_ = 0;
    bool builtWrap_ = false, builtAutoSize_ = false, everBuilt_ = false, reportedMissing_ = false,
         reportedSprite_ = false;
    glm::vec2 preferred_{0}, laidOut_{0};
    uint64_t builds_ = 0;
};

}  // namespace engine
