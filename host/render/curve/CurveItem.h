// A sprite on its curve group's cylinder: a vertical strip of quads, fine enough for the
// shader to bend each row around the drum's axis. Per-item values travel in a property block,
// so items of one blend option share a material.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Value.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/Sprite.h"
#include "host/render/BlendOption.h"
#include "host/render/curve/CurveGroupChildren.h"
#include "host/util/ArrayGCPool.h"

namespace engine {
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace engine

// A collider on the item's object is hit where the item is drawn: the pointer's ray meets the
// drum and is unbent onto the flat strip, which the collider's box and the zone must hold.
class CurveItem : public CurveGroupChildren, public engine::RayTarget {
    SLOT_CLASS(CurveItem)
public:
    static std::shared_ptr<engine::Material> m_defaultNormalMaterial;
    static std::shared_ptr<engine::Material> m_defaultAddictiveMaterial;
    static std::shared_ptr<engine::Material> m_defaultLightenMaterial;

    std::optional<engine::PropertyBlock> m_materialProperty;
    int m_segmentCount = 0;
    engine::MeshFilter* m_meshFilter = nullptr;
    engine::MeshRenderer* m_meshRenderer = nullptr;
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<glm::vec3> verts;
    std::vector<int> indices;
    std::vector<glm::vec2> uvs;
    // Ids of "_MainTex", "_Center", "_Color", "_AreaWidth", "_AreaHeight", "_AlphaMask",
    // "_AlphaMask_ST" and "_AlphaArea", looked up by Init.
    int m_mainTexPropertyId = 0;
    int m_centerPropertyId = 0;
    int m_colorPropertyId = 0;
    int m_areaWidthPropertyId = 0;
    int m_areaHeightPropertyId = 0;
    int m_alphaMaskPropertyId = 0;
    int m_alphaMaskSTPropertyId = 0;
    int m_alphaAreaPropertyId = 0;
    std::shared_ptr<engine::Material> m_material;
    glm::vec4 m_color{1.0f};
    std::shared_ptr<engine::Sprite> m_mainSprite;
    glm::vec2 m_size{1.0f};
    std::string m_sortingLayerName = "Default";
    int m_sortingOrder = 0;
    BlendOption blendOption = BlendOption::Normal;
    // Shared, so a script holding the pool keeps it past the item.
    std::shared_ptr<vd_System::ArrayGCPool<glm::vec3>> mVector3Pool = std::make_shared<vd_System::ArrayGCPool<glm::vec3>>();

    bool orInit() override { return m_materialProperty.has_value(); }
    void UpdateMaskGroupClipRect() override;

    void Init();
    void Build();
    void UpdateMesh();
    void UpdateMaterialAtt();
    void SetMaskArea(glm::vec3 areaMin, glm::vec3 areaMax, engine::Sprite* sprite);
    void GetPropertyBlock(engine::PropertyBlock& block) const;
    void SetPropertyBlock(const engine::PropertyBlock& block);

    int sortingOrder() const { return m_sortingOrder; }
    void setSortingOrder(int order);
    void setAlpha(float alpha);
    void setColor(glm::vec4 color);
    void setCenter(glm::vec3 v);
    engine::Rect worldRect() const;
    // Two pooled corners (lower left, upper right) at the item's world z; give them back to
    // mVector3Pool.
    std::vector<glm::vec3> worldCorners();
    engine::Material* sharedMaterial() const;

    static std::shared_ptr<engine::Material> GetDefaultMaterial(BlendOption option);
    // The material made for an item under an alpha mask (its own, per Build).
    const std::shared_ptr<engine::Material>& ownMaterial() const { return ownMaterial_; }

    std::optional<float> raycastFor(const engine::Collider& collider, const engine::Ray& ray, float maxDistance) const override;

    void onFirstFrame() override { Build(); }
    void onAnimatedValuesApplied() override { UpdateMaskGroupClipRect(); }

private:
    // What the strip's local mesh is made from: equal inputs build an equal mesh.
    struct StripInputs {
        engine::Rect R, T;
        float W = 0, H = 0;
        glm::vec2 size{0.0f};
        float radius = 0;
        bool operator==(const StripInputs&) const = default;
    };
    // What the bent bounds were last computed for.
    struct BoundsInputs {
        uint64_t transformVersion = 0;
        glm::vec3 axis{0.0f};
        bool valid = false;
        bool operator==(const BoundsInputs&) const = default;
    };
    // What UpdateMaterialAtt last wrote into the block, and the block's stamp after it.
    struct AttValues {
        bool sprite = false;
        engine::Texture* textureSeen = nullptr;
        glm::vec4 color{0.0f};
        bool grouped = false;
        glm::vec2 area{0.0f};
        glm::vec3 center{0.0f};
        bool operator==(const AttValues& o) const {
            return sprite == o.sprite && textureSeen == o.textureSeen && color == o.color && grouped == o.grouped &&
                   area == o.area && center == o.center;
        }
        engine::Ref<engine::Texture> texture;  // alive while the block can still hold it
        bool written = false;
        uint64_t stamp = 0;  // a write or a clear takes a new one
    };
    AttValues att_;
    bool holdsAtt() const;
    bool buildStrip(const StripInputs& in, const engine::Sprite& sprite);
    void updateBounds(CurveGroup& group);
    void applyBlock();
    void drawNothing();
    StripInputs strip_;
    bool stripBuilt_ = false;
    uint64_t stripVersion_ = 0;
    glm::vec3 flatLo_{0.0f}, flatHi_{0.0f};
    glm::vec2 columns_{0.0f}, rows_{0.0f};
    BoundsInputs boundsFor_;
    float turn_ = 0, turnSin_ = 0, turnCos_ = 1;  // the strip's turn on the drum, and its sine and cosine
    std::shared_ptr<engine::Material> ownMaterial_;
    bool reportedNoSegments_ = false;
};
