// The frame of an n-frame strip that shows a value in [minimum, maximum]: the knobs and the quality switch.
#pragma once

#include <cstdint>

namespace bh {

// (n - 1) * (value - minimum) / (maximum - minimum) in double precision, truncated toward zero. An empty
// range shows the first frame, and the result is kept inside the strip so a value outside the range
// cannot draw from beyond the image.
inline std::int32_t filmStripFrame(std::int32_t numFrames, double value, double minimum, double maximum)
{
    if (!(maximum > minimum) || numFrames < 1)
        return 0;
    const double position = (double) (numFrames - 1) * (value - minimum) / (maximum - minimum);
    if (!(position >= 0.0))
        return 0;
    if (position >= (double) (numFrames - 1))
        return numFrames - 1;
    return (std::int32_t) position;
}

} // namespace bh
