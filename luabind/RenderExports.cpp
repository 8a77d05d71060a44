// The engine's render, particle and UI types as the scripts see them: textures, shaders,
// materials, property blocks, sprites and atlases, renderers, meshes, particle systems, UI
// rectangles and controls.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TemplateLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/VideoPlayer.h"
#include "luabind/Convert.h"
#include "luabind/Listener.h"
#include "luabind/LuaEnv.h"
#include "luabind/UIEventHandle.h"

namespace luabind {

namespace {

using namespace engine;
using V2 = glm::vec2;
using V3 = glm::vec3;
using V4 = glm::vec4;
using Col = engine::Color;

// Gives the running world by reference to exports that act on a world without being handed one,
// such as the temporary render textures and Template.Instantiate. The world is looked up on each
// call, so no binding holds on to one that has since been replaced. With no world running it
// throws, which spares the callers a null test.
World& world() {
    World* w = World::current();
    if (!w) throw std::runtime_error("no running world");
    return *w;
}

// Property reads and writes shared by materials and property blocks.
template <class T>
void sheetMembers(ClassExport<T>& c) {
    // The chain is compiled once for Material and once for PropertyBlock, so a method added here
    // appears on both and needs an engine call of the same name on both, or an if constexpr split
    // as the array methods have. Each params() names the arguments of the method just before it,
    // so the two must stay together. Colours are engine::Color to scripts and vec4 to the sheet:
    // SetColor converts one way, GetColor the other.
    c.method("SetInt", [](T& s, const std::string& n, int v) { s.setInt(n, v); })
        .params({"name", "value"})
        .method("SetFloat", [](T& s, const std::string& n, float v) { s.setFloat(n, v); })
        .params({"name", "value"})
        .method("SetVector", [](T& s, const std::string& n, V4 v) { s.setVector(n, v); })
        .params({"name", "vector"})
        .method("SetColor", [](T& s, const std::string& n, Col v) { s.setColor(n, v.toVec4()); })
        .params({"name", "color"})
        .method("SetTexture", [](T& s, const std::string& n, Texture* t) { s.setTexture(n, t); })
        .params({"name", "texture"})
        .method("SetFloatArray", [](T& s, const std::string& n, const std::vector<float>& v) {
            // Material takes the vector itself, while a block takes a pointer and a count. The
            // choice has to be if constexpr: the branch not taken is dropped for that T, where a
            // plain if would have to compile a call the type does not offer. An empty list reaches
            // a block as size 0.
            if constexpr (std::is_same_v<T, Material>) s.setFloatArray(n, v);
            else s.setFloatArray(n, v.data(), v.size());
        })
        .params({"name", "values"})
        .method("SetVectorArray", [](T& s, const std::string& n, const std::vector<V4>& v) {
            // The same split as for floats. The count given to a block is in vectors, not in
            // floats: a list of 3 vectors passes 3, not 12.
            if constexpr (std::is_same_v<T, Material>) s.setVectorArray(n, v);
            else s.setVectorArray(n, v.data(), v.size());
        })
        .params({"name", "vectors"})
        // A matrix is 16 numbers, column by column; fewer or more is an error.
        .method("SetMatrix", [](T& s, const std::string& n, const std::vector<float>& v) {
            // This check comes before anything is written, so a list of the wrong length leaves
            // the stored matrix as it was. It also guards the loop below, which reads v[0] to
            // v[15] without a bounds test. A list of 12 numbers fails with "16 numbers expected,
            // got 12".
            if (v.size() != 16) throw std::runtime_error("SetMatrix('" + n + "'): 16 numbers expected, got " + std::to_string(v.size()));
            // No starting value is needed, because the loop writes all sixteen cells.
            glm::mat4 m;
            // glm indexes a matrix by column first, so k / 4 is the column and k % 4 the row. For
            // k = 6 that is m[1][2]; the numbers at k = 12, 13 and 14 land in the last column,
            // where glm keeps a translation.
            for (int k = 0; k < 16; ++k) m[k / 4][k % 4] = v[size_t(k)];
            s.setMatrix(n, m);
        })
        .params({"name", "matrix"})
        .method("GetMatrix", [](const T& s, const std::string& n) {
            const glm::mat4 m = s.getMatrix(n);
            std::vector<float> v(16);
            // This is the same index mapping as in SetMatrix, read the other way, so a list from
            // GetMatrix can go back into SetMatrix unchanged. If one of the two loops changes, the
            // other must follow, or a round trip would transpose the matrix.
            for (int k = 0; k < 16; ++k) v[size_t(k)] = m[k / 4][k % 4];
            return v;
        })
        .params({"name"})
        .method("GetInt", [](const T& s, const std::string& n) { return s.getInt(n); })
        .params({"name"})
        .method("GetFloat", [](const T& s, const std::string& n) { return s.getFloat(n); })
        .params({"name"})
        .method("GetVector", [](const T& s, const std::string& n) { return s.getVector(n); })
        .params({"name"})
        .method("GetColor", [](const T& s, const std::string& n) { return Col(s.getColor(n)); })
        .params({"name"})
        .method("GetTexture", [](const T& s, const std::string& n) { return s.getTexture(n); })
        .params({"name"})
        .method("GetFloatArray", [](const T& s, const std::string& n) {
            // The lambda names no return type, so it is deduced separately for each T and is a
            // value in both cases: a script gets its own copy and cannot reach into the sheet's
            // storage through it.
            if constexpr (std::is_same_v<T, Material>) return s.getFloatArray(n);
            else {
                const auto* a = s.getFloatArray(n);
                // A block answers with a pointer, which may be null. Null becomes an empty vector,
                // so the caller gets a list either way and cannot tell a missing array from an
                // empty one.
                return a ? *a : std::vector<float>{};
            }
        })
        .params({"name"})
        .method("GetVectorArray", [](const T& s, const std::string& n) {
            if constexpr (std::is_same_v<T, Material>) return s.getVectorArray(n);
            else {
                const auto* a = s.getVectorArray(n);
                // As with the float arrays, a null answer becomes an empty vector, and a found one
                // is copied out of the block.
                return a ? *a : std::vector<V4>{};
            }
        })
        .params({"name"});
}

// Registers the types that renderers and UI controls draw with, plus audio clips and templates.
// Material and PropertyBlock are kept in local variables, unlike the others, because sheetMembers
// has to extend their chains after their own members are in.
void exportAssets(Exporter& ex) {
    // Scripts change a box through center and extents alone; size, min and max can be read but not
    // set.
    ex.cls<RenderBounds>("RenderBounds")
        .field<&RenderBounds::center>("center")
        .field<&RenderBounds::extents>("extents")
        .readonly("size", &RenderBounds::size)
        .readonly("min", &RenderBounds::min)
        .readonly("max", &RenderBounds::max)
        .method("Contains", [](const RenderBounds& b, V3 p) { return b.contains(p); })
        .params({"point"});

    // The strings are the names scripts use and the right-hand sides are the engine's values, so
    // renaming a string breaks scripts while the C++ side still compiles.
    ex.enumeration<FilterMode>("FilterMode", {{"Point", FilterMode::Point}, {"Bilinear", FilterMode::Bilinear}, {"Trilinear", FilterMode::Trilinear}});
    ex.enumeration<TextureWrapMode>("TextureWrapMode", {{"Repeat", TextureWrapMode::Repeat}, {"Clamp", TextureWrapMode::Clamp}, {"Mirror", TextureWrapMode::Mirror}});
    // filter and wrap are second names for filterMode and wrapMode. Both pairs read and write the
    // same two fields, so a value set through one name is seen at once through the other.
    ex.cls<Texture>()
        .base<Object>()
        .readonly("width", &Texture::width)
        .readonly("height", &Texture::height)
        .property("filterMode", [](const Texture& t) { return t.filterMode; }, [](Texture& t, FilterMode m) { t.filterMode = m; })
        .property("wrapMode", [](const Texture& t) { return t.wrapMode; }, [](Texture& t, TextureWrapMode m) { t.wrapMode = m; })
        .property("filter", [](const Texture& t) { return t.filterMode; }, [](Texture& t, FilterMode m) { t.filterMode = m; })
        .property("wrap", [](const Texture& t) { return t.wrapMode; }, [](Texture& t, TextureWrapMode m) { t.wrapMode = m; })
        .staticProperty("whiteTexture", [] { return Texture::white(); });
    // Both static functions go to the render system of the world that is current at the moment of
    // the call. A temporary texture should therefore be released while the world that handed it
    // out is still the running one.
    ex.cls<RenderTexture>("RenderTexture")
        .base<Object>()
        .readonly("width", &RenderTexture::width)
        .readonly("height", &RenderTexture::height)
        .staticFunction("GetTemporary", [](int w, int h) { return RenderSystem::of(world()).getTemporary(w, h); })
        .params({"width", "height"})
        .staticFunction("ReleaseTemporary", [](RenderTexture* t) { RenderSystem::of(world()).releaseTemporary(t); })
        .params({"renderTexture"});
    ex.cls<AudioClip>().base<Object>().readonly("length", [](const AudioClip& c) { return c.length; });
    // There are two overloads in place of one with an optional parent, so the short form leaves
    // the engine's own default in force. Both build the copy in the current world and throw when
    // there is none.
    ex.cls<Template>()
        .base<Object>()
        .method("Instantiate", [](const Template& t) { return t.Instantiate(world()); })
        .method("Instantiate", [](const Template& t, SceneObject* parent) { return t.Instantiate(world(), parent); })
        .params({"parent"});

    // Scripts can only query a shader. A different render queue is set on a material, through
    // Material.renderQueue.
    ex.cls<Shader>()
        .base<Object>()
        .readonly("renderQueue", [](const Shader& s) { return s.renderQueue; })
        .method("HasProperty", [](const Shader& s, const std::string& n) { return s.hasProperty(n); })
        .params({"name"});

    auto mat = ex.cls<Material>();
    // Shaders pass as shared_ptr, so a material and a script can hold the same one. The color
    // property converts between engine::Color and vec4, as SetColor does.
    // CopyPropertiesFromMaterial merges the other material's values() into this one's and makes no
    // call to change the shader.
    mat.base<Object>()
        .staticFunction("New", [](const std::shared_ptr<Shader>& s) {
            // A null shader is turned away here, with a message that names the function, before a
            // material is built around it.
            if (!s) throw std::invalid_argument("Material.New needs a shader");
            // The returned pointer is the new material's owner. It lives on only while the
            // script's value, or something it was given to such as a renderer, keeps a share.
            return std::make_shared<Material>(s);
        })
        .params({"shader"})
        .staticFunction("Copy", [](const Material& m) { return Material::Copy(m); })
        .params({"material"})
        .property("shader", [](const Material& m) { return m.sharedShader(); },
                  [](Material& m, const std::shared_ptr<Shader>& s) { m.setShader(s); })
        .property("renderQueue", &Material::renderQueue, [](Material& m, int q) { m.setRenderQueue(q); })
        .property("color", [](const Material& m) { return Col(m.color()); }, [](Material& m, Col c) { m.setColor(c.toVec4()); })
        .property("mainTexture", &Material::mainTexture, [](Material& m, Texture* t) { m.setMainTexture(t); })
        .readonly("shaderKeywords", [](const Material& m) { return m.keywords(); })
        .method("HasProperty", [](const Material& m, const std::string& n) { return m.hasProperty(n); })
        .params({"name"})
        .method("EnableKeyword", [](Material& m, const std::string& k) { m.enableKeyword(k); })
        .params({"keyword"})
        .method("DisableKeyword", [](Material& m, const std::string& k) { m.disableKeyword(k); })
        .params({"keyword"})
        .method("IsKeywordEnabled", [](const Material& m, const std::string& k) { return m.isKeywordEnabled(k); })
        .params({"keyword"})
        .method("SetTextureScale", [](Material& m, const std::string& n, V2 s) { m.setTextureScale(n, s); })
        .params({"name", "scale"})
        .method("SetTextureOffset", [](Material& m, const std::string& n, V2 o) { m.setTextureOffset(n, o); })
        .params({"name", "offset"})
        .method("GetTextureScale", [](const Material& m, const std::string& n) { return m.textureScale(n); })
        .params({"name"})
        .method("GetTextureOffset", [](const Material& m, const std::string& n) { return m.textureOffset(n); })
        .params({"name"})
        .method("CopyPropertiesFromMaterial", [](Material& m, const Material& o) { m.values().merge(o.values()); })
        .params({"material"});
    // Adds the shared property methods to the material's chain. HasProperty is not among them,
    // because Material calls it hasProperty() and PropertyBlock calls it has(), so each class
    // registers its own.
    sheetMembers(mat);

    auto block = ex.cls<PropertyBlock>("PropertyBlock");
    // A script makes blocks itself with the empty constructor, fills them through the shared Set
    // methods and hands them to Renderer.SetPropertyBlock. Clear lets one block be filled again
    // for the next renderer instead of making a new one.
    block.constructor<>()
        .readonly("isEmpty", &PropertyBlock::isEmpty)
        .method("Clear", [](PropertyBlock& b) { b.Clear(); })
        .method("HasProperty", [](const PropertyBlock& b, const std::string& n) { return b.has(n); })
        .params({"name"});
    sheetMembers(block);

    // All of a sprite's members are read-only to scripts. What is shown changes by giving a
    // SpriteRenderer or an Image a different sprite, not by editing one that several may share.
    ex.cls<Sprite>()
        .base<Object>()
        .readonly("texture", &Sprite::texture)
        .readonly("rect", &Sprite::rect)
        .readonly("textureRect", &Sprite::textureRect)
        .readonly("textureRectOffset", &Sprite::textureRectOffset)
        .readonly("pivot", &Sprite::pivot)
        .readonly("border", &Sprite::border)
        .readonly("pixelsPerUnit", &Sprite::pixelsPerUnit)
        .readonly("bounds", &Sprite::bounds);
    // GetSprites returns the atlas's list by value, so adding to or removing from the result
    // leaves the atlas alone, while the sprites in it are the shared ones.
    ex.cls<SpriteAtlas>()
        .base<Object>()
        .readonly("spriteCount", [](const SpriteAtlas& a) { return int(a.spriteCount()); })
        .method("GetSprite", [](const SpriteAtlas& a, const std::string& n) -> std::shared_ptr<Sprite> {
            // A linear search in list order: when two sprites have the same name the first wins,
            // and each call costs up to the whole atlas. The test of s skips empty slots, on which
            // name() could not be called.
            for (const auto& s : a.sprites)
                if (s && s->name() == n) return s;
            // An unknown name is answered with null, not with an error. The lambda spells out its
            // return type so that this nullptr and the shared_ptr above agree on one type.
            return nullptr;
        })
        .params({"name"})
        .method("GetSprites", [](const SpriteAtlas& a) { return a.sprites; });
}

void exportRenderers(Exporter& ex) {
    // sharedMaterial is the first entry of the list, or null when the list is empty; without that
    // test [0] would read past the end. The setters of material and sharedMaterial make the same
    // call. The getters differ: material goes through r.material() on a mutable renderer, while
    // sharedMaterial only reads the list.
    ex.cls<Renderer>()
        .base<Component>()
        .property("sharedMaterial", [](const Renderer& r) { return r.sharedMaterials().empty() ? nullptr : r.sharedMaterials()[0]; },
                  [](Renderer& r, const std::shared_ptr<Material>& m) { r.setSharedMaterial(m); })
        .property("sharedMaterials", [](const Renderer& r) { return r.sharedMaterials(); },
                  [](Renderer& r, const std::vector<std::shared_ptr<Material>>& ms) { r.setSharedMaterials(ms); })
        .property("material", [](Renderer& r) { return r.material(); },
                  [](Renderer& r, const std::shared_ptr<Material>& m) { r.setSharedMaterial(m); })
        .readonly("bounds", [](const Renderer& r) { return r.bounds(); })
        .readonly("HasPropertyBlock", [](const Renderer& r) { return r.hasPropertyBlock(); })
        .method("GetPropertyBlock", [](const Renderer& r, PropertyBlock& b) { r.getPropertyBlock(b); })
        .params({"propertyBlock"})
        .method("SetPropertyBlock", [](Renderer& r, PropertyBlock* b) {
            // The argument is a pointer so that it may be null, and null means "remove the block".
            // A block that is present is passed by reference.
            if (b) r.setPropertyBlock(*b);
            else r.clearPropertyBlock();
        })
        .params({"properties"});
    ex.enumeration<SpriteDrawMode>("SpriteDrawMode", {{"Simple", SpriteDrawMode::Simple}, {"Sliced", SpriteDrawMode::Sliced}, {"Tiled", SpriteDrawMode::Tiled}});
    ex.cls<SpriteRenderer>()
        .base<Renderer>()
        .property("sprite", &SpriteRenderer::sprite, [](SpriteRenderer& r, const std::shared_ptr<Sprite>& s) { r.setSprite(s); });
    // Reading an array property copies the whole array out, and writing one replaces the whole
    // array. Changing an element of a list that was read does nothing to the mesh until the list
    // is assigned back. The setters check nothing, so arrays may disagree in length while they are
    // set one after another; Apply is where problems are reported.
    ex.cls<Mesh>()
        .base<Object>()
        .staticFunction("New", [] { return std::make_shared<Mesh>(); })
        .property("vertices", [](const Mesh& m) { return m.vertices; }, [](Mesh& m, std::vector<V3> v) { m.vertices = std::move(v); })
        .property("uv", [](const Mesh& m) { return m.uv; }, [](Mesh& m, std::vector<V2> v) { m.uv = std::move(v); })
        .property("uv2", [](const Mesh& m) { return m.uv2; }, [](Mesh& m, std::vector<V2> v) { m.uv2 = std::move(v); })
        .property("colors", [](const Mesh& m) { return std::vector<Col>(m.colors.begin(), m.colors.end()); },
                  [](Mesh& m, const std::vector<Col>& v) {
                      // The old colours go first, because push_back appends: without this, setting
                      // 4 colours on a mesh that has 4 would leave 8.
                      m.colors.clear();
                      for (const Col& c : v) m.colors.push_back(c.toVec4());
                  })
        .property("normals", [](const Mesh& m) { return m.normals; }, [](Mesh& m, std::vector<V3> v) { m.normals = std::move(v); })
        .property("tangents", [](const Mesh& m) { return m.tangents; }, [](Mesh& m, std::vector<V4> v) { m.tangents = std::move(v); })
        .property("triangles", [](const Mesh& m) { return m.triangles; }, [](Mesh& m, std::vector<int> v) { m.triangles = std::move(v); })
        .readonly("bounds", [](const Mesh& m) { return m.bounds(); })
        .readonly("vertexCount", [](const Mesh& m) { return int(m.vertices.size()); })
        .method("Apply", [](Mesh& m) {
            std::string error;
            // apply() reports failure through its result and puts the reason into error; the
            // exception carries that text on to the caller.
            if (!m.apply(&error)) throw std::invalid_argument(error);
        })
        .method("Clear", [](Mesh& m) { m.clear(); })
        .method("RecalculateBounds", [](Mesh& m) { m.recalculateBounds(); })
        .method("MarkDynamic", [](Mesh& m) { m.markDynamic(); });
    // Setting sharedMesh stores a share of the mesh, so several filters can show the same one and
    // a change to it concerns them all. The mesh property calls f.mesh() on a mutable filter in
    // place of just reading the field.
    ex.cls<MeshFilter>()
        .base<Component>()
        .property("sharedMesh", [](const MeshFilter& f) { return f.sharedMesh; }, [](MeshFilter& f, const std::shared_ptr<Mesh>& m) { f.sharedMesh = m; })
        .readonly("mesh", [](MeshFilter& f) { return f.mesh(); });
    // Nothing is added to Renderer's members. The class is registered so that scripts can name it
    // as a type and use the inherited members on it.
    ex.cls<MeshRenderer>().base<Renderer>();
}

void exportParticles(Exporter& ex) {
    ex.enumeration<SimulationSpace>("ParticleSystemSimulationSpace", {{"Local", SimulationSpace::Local}, {"World", SimulationSpace::World}});
    // Scripts can build particles themselves and pass them to SetParticles. startColor is a
    // property and not a field because the engine stores a vec4 while scripts see a Color.
    ex.cls<Particle>("Particle")
        .constructor<>()
        .field<&Particle::position>("position")
        .field<&Particle::velocity>("velocity")
        .field<&Particle::startSize>("startSize")
        .field<&Particle::startLifetime>("startLifetime")
        .field<&Particle::remainingLifetime>("remainingLifetime")
        .property("startColor", [](const Particle& p) { return Col(p.startColor); }, [](Particle& p, Col c) { p.startColor = c.toVec4(); })
        .field<&Particle::randomSeed>("randomSeed");
    // Stop has two overloads so that the short form keeps the engine's default for clearing.
    // AddBurst appends to the burst list on each call, and no export removes entries, so calling
    // it again with the same time adds a second burst.
    ex.cls<ParticleSystem>()
        .base<Component>()
        .readonly("isPlaying", &ParticleSystem::isPlaying)
        .readonly("isEmitting", &ParticleSystem::isEmitting)
        .readonly("particleCount", &ParticleSystem::particleCount)
        .readonly("time", &ParticleSystem::time)
        .method("Play", [](ParticleSystem& p) { p.Play(); })
        .method("Stop", [](ParticleSystem& p) { p.Stop(); })
        .method("Stop", [](ParticleSystem& p, bool clear) { p.Stop(clear); })
        .params({"clear"})
        .method("Pause", [](ParticleSystem& p) { p.Pause(); })
        .method("Clear", [](ParticleSystem& p) { p.Clear(); })
        .method("Emit", [](ParticleSystem& p, int n) { p.Emit(n); })
        .params({"count"})
        .method("Simulate", [](ParticleSystem& p, float dt) { p.Simulate(dt); })
        .params({"deltaTime"})
        .method("AddBurst", [](ParticleSystem& p, float time, int count) { p.bursts.push_back({time, count}); })
        .params({"time", "count"})
        .method("GetParticles", [](const ParticleSystem& p) {
            // The particles are copied into a fresh list. Edits to that list reach the system only
            // when the script passes it to SetParticles.
            std::vector<Particle> out;
            p.GetParticles(out);
            return out;
        })
        .method("SetParticles", [](ParticleSystem& p, const std::vector<Particle>& in) { p.SetParticles(in); })
        .params({"list"})
        .method("GetCustomParticleData", [](const ParticleSystem& p) {
            // Custom data follows the same round trip: copy out, edit, then hand back through
            // SetCustomParticleData.
            std::vector<V4> out;
            p.GetCustomParticleData(out);
            return out;
        })
        .method("SetCustomParticleData", [](ParticleSystem& p, const std::vector<V4>& in) { p.SetCustomParticleData(in); })
        .params({"list"});
    ex.cls<ParticleSystemRenderer>().base<Renderer>();
}

// A Lua function as a listener of an event without arguments.
Listener<NoArg> noArgListener(const LuaFunction& f) {
    // Something that is not a callable function gives an empty listener, before the handle's state
    // or pointer is used.
    if (!f.valid()) return {};
    f.markCallback();
    // The Lua state and the function's pointer identify the listener. AddListener and
    // RemoveListener each wrap the function anew, and the two closures cannot be compared, so this
    // pair is what ties the second wrap to the first. A script must therefore keep the function it
    // added and pass that same one to remove it. The closure holds its own copy of f.
    return Listener<NoArg>({f.state(), f.pointer()}, [f](const NoArg&) { f.call(); }, f.core());
}

void exportUI(Exporter& ex) {
    // Events reach the scripts through handles naming their control, never as pointers into it.
    using ClickEvent = UIEventHandle<>;
    using ValueEvent = UIEventHandle<V2>;
    // The methods take the handle as const and ask it for the event on each call, so no reference
    // into the control is kept between calls. Functions pass through noArgListener for adding and
    // removing alike.
    ex.cls<ClickEvent>("UIEvent")
        .method("AddListener", [](const ClickEvent& e, const LuaFunction& f) { e.event().AddListener(noArgListener(f)); })
        .params({"callback"})
        .method("RemoveListener", [](const ClickEvent& e, const LuaFunction& f) { e.event().RemoveListener(noArgListener(f)); })
        .params({"callback"})
        .method("RemoveAllListeners", [](const ClickEvent& e) { e.event().RemoveAllListeners(); })
        .method("Invoke", [](const ClickEvent& e) { e.event().Invoke(); });
    // The vector event takes a ready Listener<V2> from the argument conversion, so nothing is
    // wrapped here. Invoke needs the value that listeners are to receive.
    ex.cls<ValueEvent>("UIEventVector2")
        .method("AddListener", [](const ValueEvent& e, const Listener<V2>& l) { e.event().AddListener(l); })
        .params({"listener"})
        .method("RemoveListener", [](const ValueEvent& e, const Listener<V2>& l) { e.event().RemoveListener(l); })
        .params({"listener"})
        .method("RemoveAllListeners", [](const ValueEvent& e) { e.event().RemoveAllListeners(); })
        .method("Invoke", [](const ValueEvent& e, V2 v) { e.event().Invoke(v); })
        .params({"vector"});

    // hasChanged is a plain flag that reading does not clear. A script that watches it has to set
    // it back to false itself.
    ex.cls<RectTransform>()
        .base<Component>()
        .readonly("rect", &RectTransform::rect)
        .property("hasChanged", [](const RectTransform& r) { return r.hasChanged; }, [](RectTransform& r, bool c) { r.hasChanged = c; })
        .method("GetWorldCorners", [](const RectTransform& r) {
            const auto c = r.worldCorners();
            // The corners are copied in the order the engine gives them into a vector, the form in
            // which the other list results here are returned.
            return std::vector<V3>(c.begin(), c.end());
        })
        .method("SetSizeWithCurrentAnchors", [](RectTransform& r, int axis, float size) {
            // setSize takes both axes, so the present size is read first and one axis replaced.
            // With a rect of 200 by 50, axis 1 and size 80, the call sets 200 by 80.
            glm::vec2 s = r.rect().size();
            // Axis 0 is the width and any other number counts as the height, so an odd value from
            // a script cannot index outside the vec2.
            s[axis == 0 ? 0 : 1] = size;
            r.setSize(s);
        })
        .params({"axis", "size"})
        .method("ForceUpdateRectTransforms", [](RectTransform& r) { r.layout(); });
    ex.enumeration<CanvasRenderMode>("RenderMode", {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                                                    {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera},
                                                    {"WorldSpace", CanvasRenderMode::WorldSpace}});
    ex.cls<Canvas>().base<Component>().method("Refresh", [](Canvas& c) { c.refresh(); });
    // Base of Image, RawImage and Text below, which inherit these members. The material getter
    // reads the shared material and makes no copy of it.
    ex.cls<Graphic>()
        .base<Component>()
        .property("material", [](const Graphic& g) { return g.sharedMaterial(); },
                  [](Graphic& g, const std::shared_ptr<Material>& m) { g.setMaterial(m); })
        .readonly("mainTexture", &Graphic::mainTexture)
        .readonly("rectTransform", &Graphic::rectTransform)
        .readonly("canvas", &Graphic::canvas);
    ex.enumeration<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Tiled", ImageType::Tiled}, {"Filled", ImageType::Filled}});
    ex.cls<Image>()
        .base<Graphic>()
        .property("sprite", [](const Image& i) { return i.sprite; }, [](Image& i, const std::shared_ptr<Sprite>& s) { i.sprite = s; })
        .method("SetNativeSize", [](Image& i) {
            // A graphic without a rect transform is left as it is, with no error.
            if (auto* rt = i.rectTransform()) rt->setSize(i.preferredSize());
        });
    ex.cls<RawImage>()
        .base<Graphic>()
        .property("texture", [](const RawImage& i) { return i.texture; }, [](RawImage& i, const std::shared_ptr<Texture>& t) { i.texture = t; })
        .property("uvRect", [](const RawImage& i) { return i.uvRect; }, [](RawImage& i, const Rect& r) { i.uvRect = r; });
    ex.enumeration<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                                              {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                                              {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                                              {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                                              {"LowerRight", TextAnchor::LowerRight}});
    ex.enumeration<FontStyle>("FontStyle", {{"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}, {"Italic", FontStyle::Italic},
                                            {"BoldAndItalic", FontStyle::BoldAndItalic}});
    ex.cls<Text>()
        .base<Graphic>()
        .readonly("preferredWidth", &Text::preferredWidth)
        .readonly("preferredHeight", &Text::preferredHeight);
    // A new handle is made on each read. It is built from the button, the onClick member and a
    // label, and its type is the one registered above as UIEvent.
    ex.cls<Button>().base<Component>().readonly("onClick", [](Button& b) { return UIEventHandle<>::of<&Button::onClick>(b, "Button.onClick"); });
    ex.cls<RectMask>().base<Component>();
    // The two single-axis properties have engine calls of their own, so a script can move one axis
    // without reading and writing back the other.
    ex.cls<ScrollRect>()
        .base<Component>()
        .property("normalizedPosition", &ScrollRect::normalizedPosition, [](ScrollRect& s, V2 p) { s.setNormalizedPosition(p); })
        .property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                  [](ScrollRect& s, float x) { s.setHorizontalNormalizedPosition(x); })
        .property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                  [](ScrollRect& s, float y) { s.setVerticalNormalizedPosition(y); })
        .readonly("onValueChanged", [](ScrollRect& s) {
            // The V2 argument must match the handle type registered as UIEventVector2, since that
            // registration is what gives the returned value its methods.
            return UIEventHandle<V2>::of<&ScrollRect::onValueChanged>(s, "ScrollRect.onValueChanged");
        });
    ex.cls<VideoPlayer>()
        .base<Component>()
        .readonly("isPlaying", &VideoPlayer::isPlaying)
        .method("Play", [](VideoPlayer& v) { v.Play(); })
        .method("Pause", [](VideoPlayer& v) { v.Pause(); })
        .method("Stop", [](VideoPlayer& v) { v.Stop(); });
}

}  // namespace

// Registers the groups so that a base comes before the classes that name it: Renderer, from the
// second call, is in place when exportParticles registers ParticleSystemRenderer. Object and
// Component, the bases of many classes here, are registered by ExportSceneClasses.
void ExportRenderClasses(Exporter& ex) {
    exportAssets(ex);
    exportRenderers(ex);
    exportParticles(ex);
    exportUI(ex);
}

}  // namespace luabind
