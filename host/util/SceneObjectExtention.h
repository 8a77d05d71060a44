// Scene-object helpers the components and scripts share: deep child search.
#pragma once
#include <string_view>

namespace engine { class Transform; }

class SceneObjectExtention {
public:
    // Direct lookup of a name or relative path first, then each child's subtree in child order,
    // depth first. None for a missing parent.
    static engine::Transform* FindDeepChild(engine::Transform* aParent, std::string_view aName);
};
