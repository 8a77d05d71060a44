// Class registration of TextAsset.
#include "engine/io/TextAsset.h"

namespace engine {

const ClassInfo& TextAsset::staticClass() {
    static const ClassInfo& c = ClassBuilder<TextAsset>("TextAsset").done();
    return c;
}

}  // namespace engine
