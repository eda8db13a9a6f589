// A notification of the game-services layer: its type and what it carries.
#pragma once

#include <string>
#include <vector>

#include "platform/events/Event.hpp"
#include "platform/sdk/gameservices/GameServicesTypes.hpp"

namespace pf {

class GameServicesSdkEvent : public Event {
public:
    explicit GameServicesSdkEvent(const std::string& type) : Event(type) {}

    GamePlayer player;          // signed in
    std::string leaderboardId;  // score submitted, scores loaded
    std::int64_t score = 0;     // score submitted
    std::string achievementId;  // unlocked, incremented, revealed
    int steps = 0;              // incremented
    std::vector<GameLeaderboard> leaderboards;
    std::vector<GameScore> scores;
    std::vector<GameAchievement> achievements;
    // Failures: what failed ("signIn", "submitScore", ...), the service's error id and reason.
    std::string failureKind;
    int errorId = 0;
    std::string reason;
};

}  // namespace pf
