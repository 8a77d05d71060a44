// One pooled coin: cycles its image through the flip frames of CoinFly.instance while shown.
#pragma once
#include <memory>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/BezierPath.h"
#include "engine/ui/Image.h"

class CoinFlip : public engine::Component {
    SLOT_CLASS(CoinFlip)
public:
    engine::Ref<engine::Image> m_coinImage;
    int32_t m_index = 0;
    engine::WaitSeconds m_waitForFrame{0};

    // The coin's flight path, made on its first launch and set again for each later one.
    std::shared_ptr<engine::BezierPath> flightPath;

    void onFirstFrame() override;
    void onEnabled() override;

private:
    engine::Routine FlipCycle();
};
