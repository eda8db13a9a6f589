// A separate program on the game-state database, so that tests can see it across runs and
// kill it in the middle of a write.
//
//   db_probe DATA_DIR init    open (creating what is missing) and stop
//   db_probe DATA_DIR churn   then store states n+1, n+2, ... after the stored state n, printing
//                             each number once it is stored
//   db_probe DATA_DIR read    then print the stored state's type and counter
#include <cstdio>
#include <string>

#include "app/services/core/db/DBConnectorModel.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "tests/unit/db/TestStates.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: db_probe DATA_DIR init|churn|read\n");
        return 2;
    }
    const std::string what = argv[2];
    pf::Files::setDataDir(argv[1]);
    auto& db = DBConnectorModel::instance();
    db.init();
    ChurnState::registerType();
    if (!db.proxyData.connection) return 3;
    if (what == "churn") {
        const auto* stored = dynamic_cast<const ChurnState*>(db.getGameState().get());
        for (int n = stored ? stored->counter + 1 : 1;; ++n) {
            db.updateGameState(ChurnState::make(n));
            std::printf("%d\n", n);
            std::fflush(stdout);
        }
    }
    if (what == "read") {
        const auto state = db.getGameState();
        const auto* churn = dynamic_cast<const ChurnState*>(state.get());
        std::printf("%s %d\n", state ? state->typeName().c_str() : "none",
                    churn ? churn->counter : -1);
    }
    db.disconnect();
    return 0;
}
