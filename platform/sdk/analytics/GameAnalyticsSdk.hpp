// Our GameAnalytics layer. There is no collector for it here: it records what it is asked,
// in order, so that a caller's use of it can be checked.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pf {

class GameAnalyticsSdk {
public:
    struct Setup {
        std::string secretKey;
        std::string gameKey;
        std::string gameVersion;
        std::optional<std::string> sessionId;  // unset: the layer makes its own
        std::optional<std::string> userId;     // unset: the layer makes its own
        bool useVendorId = false;              // identify the device by its vendor id
    };
    struct Call {
        std::string kind;  // "init", "design" or "error"
        Setup setup;       // for "init"
        std::string eventId;
        double value = 0;
        std::string area;
        std::string message;
        std::string severity;
    };

    static GameAnalyticsSdk& instance();

    void init(const Setup& setup);
    void sendDesignEvent(const std::string& eventId, double value, const std::string& area);
    void sendErrorEvent(const std::string& message, const std::string& severity);

    bool initialised() const { return _initialised; }
    const std::vector<Call>& calls() const { return _calls; }
    void reset();

private:
    GameAnalyticsSdk() = default;
    bool _initialised = false;
    std::vector<Call> _calls;
};

}  // namespace pf
