// Materials: a shader with typed values, keywords and a render queue. Values set that the
// shader does not declare are kept (and drawn nowhere); `hasProperty` asks the shader.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Object.h"
#include "engine/render/PropertySheet.h"
#include "engine/render/Shader.h"

namespace engine {

class Texture;

class Material : public Object {
    SLOT_CLASS(Material)
public:
    Material() = default;
    explicit Material(std::shared_ptr<Shader> shader);

    // A new material with the same shader, values, keywords and queue ("<name> (Instance)"
    // is the caller's choice of name; the copy keeps the original's name).
    static std::shared_ptr<Material> Copy(const Material& original);

    Shader* shader() const { return shader_.get(); }
    const std::shared_ptr<Shader>& sharedShader() const { return shader_; }
    void setShader(std::shared_ptr<Shader> shader);
    bool hasProperty(std::string_view name) const { return shader_ && shader_->hasProperty(name); }
    // The shader's passes (a material without a shader draws one, the error pass).
    int passCount() const { return shader_ ? shader_->passCount() : 1; }
    int findPass(std::string_view name) const { return shader_ ? shader_->findPass(name) : -1; }

    // The shader's queue unless set.
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_ ? shader_->renderQueue : 2000; }
    void setRenderQueue(int queue) { renderQueue_ = queue; }

    PropertySheet& values() { return values_; }
    const PropertySheet& values() const { return values_; }
    void setInt(std::string_view n, int v) { values_.setInt(n, v); }
    void setFloat(std::string_view n, float v) { values_.setFloat(n, v); }
    void setVector(std::string_view n, const glm::vec4& v) { values_.setVector(n, v); }
    void setColor(std::string_view n, const glm::vec4& v) { values_.setColor(n, v); }
    void setFloatArray(std::string_view n, const std::vector<float>& v) { values_.setFloatArray(n, v.data(), v.size()); }
    void setVectorArray(std::string_view n, const std::vector<glm::vec4>& v) {
        values_.setVectorArray(n, v.data(), v.size());
    }
    void setMatrix(std::string_view n, const glm::mat4& v) { values_.setMatrix(n, v); }
    glm::mat4 getMatrix(std::string_view n) const { return values_.getMatrix(n); }
    // A texture also gets its "<name>_ST" scale and offset (1, 1, 0, 0) unless already set.
    void setTexture(std::string_view n, const Texture* t);
    void setTextureScale(std::string_view n, const glm::vec2& scale);
    void setTextureOffset(std::string_view n, const glm::vec2& offset);
    glm::vec2 textureScale(std::string_view n) const;
    glm::vec2 textureOffset(std::string_view n) const;

    // Reads fall back to the shader's declared default when no value was set.
    int getInt(std::string_view n) const;
    float getFloat(std::string_view n) const;
    glm::vec4 getVector(std::string_view n) const;
    glm::vec4 getColor(std::string_view n) const { return getVector(n); }
    Texture* getTexture(std::string_view n) const;
    std::vector<float> getFloatArray(std::string_view n) const;
    std::vector<glm::vec4> getVectorArray(std::string_view n) const;

    // The main colour and texture ("_Color", "_MainTex").
    glm::vec4 color() const;
    void setColor(const glm::vec4& c) { setColor("_Color", c); }
    Texture* mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(const Texture* t) { setTexture("_MainTex", t); }

    void enableKeyword(std::string_view k);
    void disableKeyword(std::string_view k);
    bool isKeywordEnabled(std::string_view k) const;
    const std::vector<std::string>& keywords() const { return keywords_; }

    // Whether drawing with `other` gives what drawing with this one gives: the same shader,
    // queue, keywords and values (names and the textures a declaration holds draw nothing).
    bool drawsLike(const Material& other) const {
        return shader_ == other.shader_ && renderQueue_ == other.renderQueue_ && values_.sameValues(other.values_) &&
               keywords_ == other.keywords_;
    }

    // The built-in sprite material every sprite and UI renderer starts with; made on first use
    // and kept for the whole run.
    static const std::shared_ptr<Material>& defaultSprite();
    static const std::shared_ptr<Material>& defaultUI();
    static const std::shared_ptr<Material>& defaultParticle();

    // Resolves references inside a material declaration (asset paths of the same bundle).
    struct Resolver {
        std::function<std::shared_ptr<Shader>(std::string_view)> shader;
        std::function<std::shared_ptr<Texture>(std::string_view)> texture;
    };
    // Parses a declaration:
    //   {"name": "Gold", "shader": "assets/x/gold.shader.json", "queue": 3000,
    //    "keywords": ["GLOW_ON"],
    //    "properties": {"_Color": [1, 0.8, 0, 1], "_MainTex": "assets/x/gold.png",
    //                   "_MainTex_ST": [1, 1, 0, 0], "_Weights": {"floatArray": [0.5, 0.5]}}}
    // A property the shader declares must fit its kind; an undeclared one gives its kind by
    // its value (a number: float; 2-4 numbers: vector; a string: texture) or as {"kind": value}.
    static std::shared_ptr<Material> Parse(std::string_view json, std::string_view sourceName, const Resolver& resolve,
                                           std::string* error);

private:
    std::shared_ptr<Shader> shader_;
    std::vector<std::shared_ptr<Texture>> heldTextures_;  // textures a declaration named
    PropertySheet values_;
    std::vector<std::string> keywords_;
    int renderQueue_ = -1;
};

}  // namespace engine
