// Something the frame clock advances (frame animations, for one).
#pragma once

#include <limits>

namespace pf {

class Animatable {
public:
    virtual ~Animatable() = default;
    virtual void advanceTime(double seconds) = 0;
    // Seconds of frame time until advancing it can change something; infinity when nothing
    // is planned. A loop with nothing else to do sleeps that long.
    virtual double nextDue() const { return 0.0; }
};

}  // namespace pf
