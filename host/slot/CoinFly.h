// A pool of image coins launched from one world point to another along a curved path, each
// spinning through the shared flip frames while it flies.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

class CoinFlip;

class CoinFly : public engine::Component {
    SLOT_CLASS(CoinFly)
public:
    int32_t m_coinCount = 0;
    float m_frameTime = 0;
    std::vector<std::shared_ptr<engine::Sprite>> coinFlipSprites;
    static engine::Ref<CoinFly> instance;
    std::vector<engine::Ref<CoinFlip>> m_coinFlipList;

    void Fly(glm::vec3 worldStart, glm::vec3 worldEnd, int32_t coinFlyCount, std::function<void()> doneAction);
    void Clear();

    // The pool is made here: the scene sets the count before the component is created.
    void onCreated() override;
};
