// Class and asset-type registration of TextAsset.
#include "engine/io/TextAsset.h"

#include "engine/io/AssetTypes.h"

namespace engine {

const ClassInfo& TextAsset::staticClass() {
    static const ClassInfo& c = ClassBuilder<TextAsset>("TextAsset").done();
    return c;
}
SLOT_REGISTER(TextAsset);

// No ending: a path no other type claims loads as text.
static const AssetTypeRegistration textAssets(TextAsset::staticClass(), {}, [](AssetSource& s, std::string*) {
    return std::make_shared<TextAsset>(s.name, std::move(s.bytes));
});

}  // namespace engine
