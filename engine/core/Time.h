// Clocks and the frame's time values. The app uses the real clock; tests use the fixed-step
// clock so every time-driven behaviour is exact.
#pragma once
#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Real seconds elapsed since the previous call (the first call returns 0).
    virtual double tick() = 0;
};

class RealClock : public Clock {
public:
    double tick() override;

private:
    bool started_ = false;
    std::chrono::steady_clock::time_point last_;
};

class FixedStepClock : public Clock {
public:
    explicit FixedStepClock(double step = 1.0 / 30.0) : step_(step) {}
    double tick() override { return step_; }
    void setStep(double step) { step_ = step; }
    double step() const { return step_; }

private:
    double step_;
};

struct Time {
    double time = 0;                // game time (scaled), seconds
    double deltaTime = 0;           // scaled seconds of this frame
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double realtimeSinceStartup = 0;
    double timeScale = 1;           // 0 stops game time
    double fixedDeltaTime = 0.02;   // physics step interval (game time)
    double fixedTime = 0;
    double maximumDeltaTime = 1.0 / 3.0;  // longest step fed to physics in one frame
    int64_t frameCount = 0;
    int targetFrameRate = -1;       // -1: as fast as possible
    bool runInBackground = false;
};

}  // namespace engine
