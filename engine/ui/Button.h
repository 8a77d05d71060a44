// A clickable UI control: a pointer pressed and released over it while interactable clicks.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Component {
    SLOT_CLASS(Button)
public:
    bool interactable = true;
    UIEvent<> onClick;

    void onPointerUpAsButton() override;
};

}  // namespace engine
