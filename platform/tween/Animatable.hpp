// Something the frame clock advances (frame animations, for one).
#pragma once

namespace pf {

class Animatable {
public:
    virtual ~Animatable() = default;
    virtual void advanceTime(double seconds) = 0;
};

}  // namespace pf
