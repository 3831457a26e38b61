#pragma once
// Linear gain smoother with float gains, stepped once per sample frame: the holder's input and
// output levels move to a new target over `length` frames instead of jumping.
#include <cmath>
#include <cstdint>

namespace bh {

class GainRamp {
public:
    explicit GainRamp(double rate) : length(toLength(0.1 * rate)) {}

    float nextGain()
    {
        if (remaining > 0) {
            --remaining;
            current += step;
            return current;
        }
        return target;
    }

    // Redirects a ramp under way from the gain it has reached.
    void retarget(float x)
    {
        if (x == target || std::isnan(x) || std::isnan(target))
            return;
        target = x;
        remaining = length;
        if (length > 0)
            step = (x - current) / float(length);
        else
            current = x;
    }

    void restartFromZero()
    {
        current = 0.0f;
        remaining = length;
        if (length > 0)
            step = target / float(length);
    }

    // A ramp under way keeps its step and count.
    void setRampLength(double baseRate) { length = toLength(seconds * baseRate); }

    float currentGain() const { return current; }
    float targetGain() const { return target; }
    float stepSize() const { return step; }
    std::int32_t remainingSteps() const { return remaining; }
    std::int32_t rampLength() const { return length; }

private:
    // Lengths outside int32 (a nonsensical rate) saturate instead of overflowing.
    static std::int32_t toLength(double frames)
    {
        if (!(frames > 0.0))
            return 0;
        if (frames >= 2147483647.0)
            return 2147483647;
        return std::int32_t(std::floor(frames));
    }

    float current = 1.0f;
    float target = 1.0f;
    float step = 0.0f;
    std::int32_t remaining = 0;
    std::int32_t length = 0;
    double seconds = 0.1;
};

} // namespace bh
