// The game-state database on real files: the first run creates the file, table and row 1, a
// later run inserts nothing, a state reads back as written, a dropped table comes back fresh,
// a writer killed at any moment leaves the old state or the new one, and files that are no
// use (not a database, read-only, a directory, an unwritable folder) are logged and passed by.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/services/core/db/CustomClassRegisterer.hpp"
#include "app/services/core/db/DBConnectorModel.hpp"
#include "platform/device/Files.hpp"
#include "platform/device/Log.hpp"
#include "platform/sdk/serializer/RecordSerializer.hpp"
#include "tests/unit/db/TestStates.hpp"

namespace fs = std::filesystem;

namespace {

const std::string CONNECTION_ERROR = "error database connection onConnectionError";

struct ProbeRun {
    int status = -1;
    std::string out;  // stdout and stderr together
};

// Runs db_probe; as an ordinary user when the tests run as root, so that file permissions
// count.
ProbeRun runProbe(const fs::path& dataDir, const std::string& what, bool asUser = false) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], 1);
        dup2(pipefd[1], 2);
        close(pipefd[0]);
        if (asUser && geteuid() == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
        }
        execl(DB_PROBE, DB_PROBE, dataDir.c_str(), what.c_str(), static_cast<char*>(nullptr));
        _exit(91);
    }
    close(pipefd[1]);
    ProbeRun run;
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) run.out.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct RowOne {
    int rows = 0;
    long long id = 0;
    std::string version, firstOpenDate;
    std::string gamestate;
};

// What the file holds, read with SQLite itself.
RowOne readRows(const fs::path& file) {
    RowOne r;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return r;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, version, firstOpenDate, gamestate FROM application", -1, &st,
                       nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        if (r.rows++ == 0) {
            r.id = sqlite3_column_int64(st, 0);
            r.version = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            r.firstOpenDate = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            r.gamestate.assign(static_cast<const char*>(sqlite3_column_blob(st, 3)),
                               static_cast<size_t>(sqlite3_column_bytes(st, 3)));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

void storeBlob(const fs::path& file, const std::string& blob) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "UPDATE application SET gamestate = ?1 WHERE id = 1", -1, &st, nullptr);
    sqlite3_bind_blob(st, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Log::setEcho(false);
        pf::Log::setCapture(true);
        pf::Log::clear();
        dir = fs::temp_directory_path() /
              ("cupidore-db-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::all);  // an ordinary user may write it
        pf::Files::setDataDir(dir.string());
        file = dir / "quenta.db";
    }
    void TearDown() override {
        DBConnectorModel::instance().disconnect();
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    static DBConnectorModel& db() { return DBConnectorModel::instance(); }

    fs::path dir, file;
};

TEST_F(DbTest, FirstRunCreatesTheRowAndLaterRunsInsertNothing) {
    CustomClassRegisterer::registerAll();
    const ProbeRun first = runProbe(dir, "init");
    ASSERT_EQ(first.status, 0) << first.out;
    RowOne row = readRows(file);
    EXPECT_EQ(row.rows, 1);
    EXPECT_EQ(row.id, 1);
    EXPECT_EQ(row.version, "1.0.0");
    EXPECT_EQ(row.firstOpenDate, "0");
    const auto state = pf::RecordSerializer::read(row.gamestate);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->typeName(), "GameStateDataVO");

    const ProbeRun second = runProbe(dir, "init");
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(readRows(file).rows, 1);
    const ProbeRun read = runProbe(dir, "read");
    EXPECT_EQ(read.out, "GameStateDataVO -1\n");
}

TEST_F(DbTest, AnUpdatedStateReadsBackEqualInThisRunAndTheNext) {
    db().init();
    ChurnState::registerType();
    ASSERT_TRUE(db().checkGameStateExist());
    const ChurnState written = ChurnState::make(42);
    db().updateGameState(written);
    const auto back = db().getGameState();
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sameAs(written));
    db().disconnect();
    EXPECT_FALSE(db().proxyData.connection);
    EXPECT_FALSE(db().proxyData.dbFile);
    EXPECT_EQ(runProbe(dir, "read").out, "ChurnState 42\n");
}

TEST_F(DbTest, DropThenInitGivesAFreshRowOne) {
    db().init();
    ChurnState::registerType();
    db().updateGameState(ChurnState::make(7));
    db().dropDatabase();
    EXPECT_THROW(db().checkGameStateExist(), DBError);  // no table until the next init
    db().init();
    const RowOne row = readRows(file);
    EXPECT_EQ(row.rows, 1);
    EXPECT_EQ(row.id, 1);
    EXPECT_EQ(db().getGameState()->typeName(), "GameStateDataVO");
}

TEST_F(DbTest, StoredBlobsThatCannotBeReadGiveNoRecordAndALogLine) {
    db().init();
    const std::string good = pf::RecordSerializer::write(GameStateDataVO());
    std::string otherVersion = good;
    otherVersion[4] = 2;
    std::string unknownType = good;
    unknownType.replace(unknownType.find("GameStateDataVO"), 15, "GameStateDataVX");
    const struct {
        const char* name;
        std::string blob;
        const char* logged;
    } cases[] = {
        {"truncated", good.substr(0, good.size() - 3), "end early"},
        {"other version", otherVersion, "format version 2"},
        {"unknown type", unknownType, "unknown type \"GameStateDataVX\""},
        {"empty", "", "not a stored record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeBlob(file, c.blob);
        pf::Log::clear();
        EXPECT_EQ(db().getGameState(), nullptr);
        EXPECT_TRUE(pf::Log::contains(c.logged));
    }
}

TEST_F(DbTest, AWriterKilledAtAnyMomentLeavesTheOldStateOrTheNew) {
    std::mt19937 rng(20261224);
    ChurnState::registerType();
    int previous = 0;     // the state the round starts from
    int hotJournals = 0;  // rounds killed inside a transaction
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipefd[2];
        ASSERT_EQ(pipe(pipefd), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(pipefd[1], 1);
            close(pipefd[0]);
            execl(DB_PROBE, DB_PROBE, dir.c_str(), "churn", static_cast<char*>(nullptr));
            _exit(91);
        }
        close(pipefd[1]);
        // Let it store a few states, then kill it somewhere inside the next write.
        const int wanted = static_cast<int>(rng() % 6);
        std::string seen;
        char buf[256];
        while (std::count(seen.begin(), seen.end(), '\n') < wanted) {
            const ssize_t n = read(pipefd[0], buf, sizeof buf);
            if (n <= 0) break;
            seen.append(buf, static_cast<size_t>(n));
        }
        usleep(static_cast<useconds_t>(rng() % 3000));
        kill(pid, SIGKILL);
        ssize_t n;
        while ((n = read(pipefd[0], buf, sizeof buf)) > 0) seen.append(buf, static_cast<size_t>(n));
        close(pipefd[0]);
        waitpid(pid, nullptr, 0);
        // The last number printed was stored; the next one may or may not have been.
        int last = previous;
        std::istringstream lines(seen.substr(0, seen.rfind('\n') + 1));
        for (int v; lines >> v;) last = v;

        if (fs::exists(dir / "quenta.db-journal")) ++hotJournals;
        pf::Log::clear();
        db().init();
        ASSERT_TRUE(db().proxyData.connection) << "the file was left unusable";
        const auto state = db().getGameState();
        ASSERT_TRUE(state) << "the state was left unreadable";
        if (const auto* churn = dynamic_cast<const ChurnState*>(state.get())) {
            EXPECT_TRUE(churn->consistent()) << "a mix of two writes";
            EXPECT_TRUE(churn->counter == last || churn->counter == last + 1)
                << churn->counter << " after " << last;
            previous = churn->counter;
        } else {
            // Killed before its first state was stored: the new row's empty state.
            EXPECT_EQ(last, 0);
            previous = 0;
        }
        db().disconnect();
        // Every few rounds start again from no file, so that the first insert is hit too.
        if (round % 5 == 4) {
            fs::remove(file);
            previous = 0;
        }
    }
    std::printf("%d of 40 kills landed inside a transaction\n", hotJournals);
}

TEST_F(DbTest, AFileThatIsNotADatabaseIsLoggedAndRefused) {
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < 200; ++i) out << "this is a text file, not a database. ";
    }
    db().init();
    EXPECT_TRUE(pf::Log::contains(CONNECTION_ERROR));
    EXPECT_FALSE(db().proxyData.connection);
    pf::Log::clear();
    EXPECT_FALSE(db().validateDb(file.string()));
    EXPECT_TRUE(pf::Log::contains("Cannot find database"));
    // A real one passes.
    const fs::path good = dir / "good.db";
    sqlite3* raw = nullptr;
    sqlite3_open(good.c_str(), &raw);
    sqlite3_exec(raw, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    EXPECT_TRUE(db().validateDb(good.string()));
    EXPECT_FALSE(db().validateDb((dir / "missing.db").string()));
}

TEST_F(DbTest, ADirectoryInPlaceOfTheFileIsLoggedAndRefused) {
    fs::create_directory(file);
    db().init();
    EXPECT_TRUE(pf::Log::contains(CONNECTION_ERROR));
    EXPECT_FALSE(db().proxyData.connection);
}

TEST_F(DbTest, AReadOnlyFileOrFolderIsLoggedAndTheProgramGoesOn) {
    // A database that exists but may not be written.
    ASSERT_EQ(runProbe(dir, "init").status, 0);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ProbeRun run = runProbe(dir, "init", true);
    EXPECT_EQ(run.status, 3) << run.out;  // ran on without a connection
    EXPECT_NE(run.out.find(CONNECTION_ERROR), std::string::npos) << run.out;

    // A folder that may not be written, without the file.
    fs::remove(file);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    if (geteuid() != 0) fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    run = runProbe(dir, "init", true);
    EXPECT_EQ(run.status, 3) << run.out;
    EXPECT_NE(run.out.find(CONNECTION_ERROR), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
