/*
 * Appends each request to one list in call order, filling only the fields that belong to its kind
 * and leaving the others at their defaults.
 */
#include "platform/sdk/analytics/GameAnalyticsSdk.hpp"

namespace pf {

GameAnalyticsSdk& GameAnalyticsSdk::instance() {
    static GameAnalyticsSdk sdk;
    return sdk;
}

void GameAnalyticsSdk::init(const Setup& setup) {
    _initialised = true;
    Call call;
    call.kind = "init";
    call.setup = setup;
    _calls.push_back(std::move(call));
}

// Recorded whether or not init has been called; callers can compare with initialised().
void GameAnalyticsSdk::sendDesignEvent(const std::string& eventId, double value,
                                       const std::string& area) {
    Call call;
    call.kind = "design";
    call.eventId = eventId;
    call.value = value;
    call.area = area;
    _calls.push_back(std::move(call));
}

void GameAnalyticsSdk::sendErrorEvent(const std::string& message, const std::string& severity) {
    Call call;
    call.kind = "error";
    call.message = message;
    call.severity = severity;
    _calls.push_back(std::move(call));
}

// The instance is shared by the whole process, so calls stay listed until this clears them.
void GameAnalyticsSdk::reset() {
    _initialised = false;
    _calls.clear();
}

}  // namespace pf
