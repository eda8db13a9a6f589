// What the game-services layer reports: the player, leaderboards, scores and achievements.
#pragma once

#include <cstdint>
#include <string>

namespace pf {

struct GamePlayer {
    std::string id;
    std::string name;
};

struct GameLeaderboard {
    std::string id;
    std::string name;
    int scoreOrder = 1;  // 1: larger is better, 0: smaller is better
};

struct GameScore {
    std::string displayScore;
    std::int64_t rawScore = 0;
    std::string displayRank;
    std::int64_t rank = 0;
    GamePlayer player;
    std::int64_t timestamp = 0;  // milliseconds since 1970
};

struct GameAchievement {
    std::string id;
    std::string name;
    std::string description;
    std::int64_t lastUpdated = 0;  // milliseconds since 1970
    int state = 2;                 // 0 unlocked, 1 revealed, 2 hidden
    int type = 0;                  // 0 standard, 1 incremental
    int currentSteps = 0;
    int totalSteps = 0;
};

}  // namespace pf
