// Helpers shared by every SingleTonComponent<T>.
#include "host/base/SingleTonComponent.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace singleton_detail {

engine::SceneObject* findBootObject(engine::World& world) {
    engine::SceneObject* boot = nullptr;
    world.visitObjects(
        [&](engine::SceneObject& o) {
            if (boot) return;
            for (auto* c : o.getComponents<engine::Component>())
                if (std::strcmp(c->typeName(), "GameEngine") == 0) { boot = &o; return; }
        },
        true);
    return boot;
}

std::string shortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    if (auto angle = name.find('<'); angle != std::string::npos) name.resize(angle);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

}  // namespace singleton_detail
