// Interval timer for scripts: polled once a frame, true once per elapsed interval of game time.
#pragma once

class TimeOutGenerator {
public:
    explicit TimeOutGenerator(float fInternalTime);

    bool orTimeOut();

    float fInternalTime;
    float nLastTime;

private:
    static float now();
};
