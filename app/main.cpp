// slot-host: boots the start scene and runs the frame loop.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

int main(int argc, char** argv) {
    int frames = 90;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
    }
    engine::World world(std::make_unique<engine::FixedStepClock>(1.0 / 30.0));
    auto* cam = world.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    engine::Log::info("slot-host: start scene loaded");
    world.runFrames(frames);
    engine::Log::info("slot-host: ran " + std::to_string(world.time().frameCount) + " frames");
    return 0;
}
