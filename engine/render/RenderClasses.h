// Registers the render, particle, UI, text and sound classes (and their asset types) with the class
// registry, so templates can name them before anything else touched them.
#pragma once

namespace engine {

void registerRenderClasses();

}  // namespace engine
