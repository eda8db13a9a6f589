// Drives the circle overlay from the context's bus: close around a point, open from it, or
// store the point used for a coordinate given as -1.
#pragma once

#include <cmath>
#include <limits>
#include <string>

#include "platform/events/Event.hpp"

class CircleTransitionEvent : public pf::Event {
public:
    static inline const std::string CLOSE = "CircleTransitionEvent_Close";
    static inline const std::string OPEN = "CircleTransitionEvent_Open";
    static inline const std::string SET_COORDINATE = "CircleTransitionEvent_SetCoordinate";

    // The point is kept as whole numbers, the fraction dropped (144.6 becomes 144).
    explicit CircleTransitionEvent(const std::string& type, double x = -1, double y = -1)
        : pf::Event(type), _x(whole(x)), _y(whole(y)) {}

    int x() const { return _x; }
    int y() const { return _y; }

private:
    // Cut toward zero; values no int can hold are pinned to its range, and NaN is 0.
    static int whole(double v) {
        if (std::isnan(v)) return 0;
        if (v <= static_cast<double>(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        if (v >= static_cast<double>(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        return static_cast<int>(v);
    }

    int _x, _y;
};
