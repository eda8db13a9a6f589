// The game-state database on real files: the first run creates the file (owner-only), table
// and row 1, a later run inserts nothing, a state reads back as written, a dropped or emptied
// table comes back with row 1, a writer killed at any moment leaves the old state or the new
// one, the state's size is bounded both ways, a damaged file is kept aside and replaced, and
// what cannot be used (a directory, FIFO or link in its place, a locked file, a read-only
// file or folder) is logged, left alone and passed by.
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
#include <functional>
#include <iterator>
#include <random>
#include <set>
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

// The probe as user nobody may run it: a copy in a folder of its own that anyone may enter,
// since the build tree may sit in a folder that only its owner can (a clone in /root). Made
// once, removed at exit; empty when it cannot be made.
std::string probeForAnyone() {
    struct Copy {
        std::string dir, path;
        Copy() {
            std::string made = (fs::temp_directory_path() / "cupidore-probe-XXXXXX").string();
            if (!mkdtemp(made.data())) return;
            dir = made;
            std::error_code ec;
            const fs::path copy = fs::path(dir) / "db_probe";
            fs::copy_file(DB_PROBE, copy, ec);
            const auto anyone = fs::perms::owner_all | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec;
            if (!ec) fs::permissions(dir, anyone, ec);
            if (!ec) fs::permissions(copy, anyone, ec);
            if (!ec) path = copy.string();
        }
        ~Copy() {
            std::error_code ec;
            if (!dir.empty()) fs::remove_all(dir, ec);
        }
    };
    static const Copy copy;
    return copy.path;
}

// Runs db_probe; as an ordinary user when the tests run as root, so that file permissions
// count. Status 91: the probe could not be run.
ProbeRun runProbe(const fs::path& dataDir, const std::string& what, bool asUser = false) {
    const bool dropUser = asUser && geteuid() == 0;
    const std::string probe = dropUser ? probeForAnyone() : std::string(DB_PROBE);
    if (probe.empty()) return {91, "no copy of the probe that user nobody may run"};
    int pipefd[2];
    if (pipe(pipefd) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], 1);
        dup2(pipefd[1], 2);
        close(pipefd[0]);
        if (dropUser) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
        }
        execl(probe.c_str(), probe.c_str(), dataDir.c_str(), what.c_str(),
              static_cast<char*>(nullptr));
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

// Runs one statement on the file with SQLite itself.
void execRaw(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

unsigned modeOf(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 0777u : 0u;
}

// The names in the folder, sorted.
std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// A state whose stored blob takes exactly `bytes` bytes (at least a few dozen).
ChurnState stateOfSize(std::size_t bytes) {
    ChurnState s;
    s.entries = {std::string()};
    const std::size_t bare = pf::RecordSerializer::write(s).size();
    s.entries = {std::string(bytes - bare, 'x')};
    return s;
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
    // A file as a run leaves it, holding state `n` (about 20 KB: several pages).
    void storeState(int n) {
        db().init();
        ChurnState::registerType();
        ASSERT_TRUE(db().proxyData.connection);
        db().updateGameState(ChurnState::make(n));
        db().disconnect();
    }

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
    // The user's data, like the other data files: readable by its owner only.
    EXPECT_EQ(modeOf(file), 0600u);

    // A file an earlier build made readable by anyone is narrowed.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    const ProbeRun second = runProbe(dir, "init");
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(readRows(file).rows, 1);
    EXPECT_EQ(modeOf(file), 0600u);
    const ProbeRun read = runProbe(dir, "read");
    EXPECT_EQ(read.out, "GameStateDataVO -1\n");
}

TEST_F(DbTest, OnceRowOneIsGoneTheNextStartMakesRowOneAgainAndLaterStartsFindIt) {
    ASSERT_EQ(runProbe(dir, "init").status, 0);
    execRaw(file, "DELETE FROM application");
    for (int start = 0; start < 5; ++start) ASSERT_EQ(runProbe(dir, "init").status, 0);
    const RowOne row = readRows(file);
    EXPECT_EQ(row.rows, 1);
    EXPECT_EQ(row.id, 1);
    storeState(3);
    EXPECT_EQ(runProbe(dir, "read").out, "ChurnState 3\n");
}

TEST_F(DbTest, TheStoredStateIsBoundedOnWriteAndOnRead) {
    const std::size_t max = DBConnectorModel::MAX_GAME_STATE_BYTES;
    db().init();
    ChurnState::registerType();
    db().updateGameState(ChurnState::make(1));
    // Up to the bound a state is stored and read back; past it nothing is stored.
    db().updateGameState(stateOfSize(max));
    const auto atBound = db().getGameState();
    ASSERT_TRUE(atBound);
    EXPECT_TRUE(atBound->sameAs(stateOfSize(max)));
    db().updateGameState(ChurnState::make(2));
    EXPECT_THROW(db().updateGameState(stateOfSize(max + 1)), DBError);
    EXPECT_TRUE(pf::Log::contains("more than the " + std::to_string(max) + " that may be stored"));
    const auto kept = db().getGameState();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->sameAs(ChurnState::make(2)));

    // A larger blob that something else stored is not read, and its row still counts.
    storeBlob(file, pf::RecordSerializer::write(stateOfSize(max + 1)));
    pf::Log::clear();
    EXPECT_TRUE(db().checkGameStateExist());
    EXPECT_EQ(db().getGameState(), nullptr);
    EXPECT_TRUE(pf::Log::contains("the stored game state is " + std::to_string(max + 1) +
                                  " bytes, more than the " + std::to_string(max)));
    db().disconnect();
    db().init();
    EXPECT_EQ(readRows(file).rows, 1);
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

TEST_F(DbTest, ValidateDbTellsADatabaseFromAFileThatIsNot) {
    writeBytes(file, std::string(2000, 'x'));
    EXPECT_FALSE(db().validateDb(file.string()));
    EXPECT_TRUE(pf::Log::contains("Cannot find database"));
    const fs::path good = dir / "good.db";
    execRaw(good, "CREATE TABLE t (x)");
    EXPECT_TRUE(db().validateDb(good.string()));
    EXPECT_FALSE(db().validateDb((dir / "missing.db").string()));
}

TEST_F(DbTest, ADamagedFileIsKeptAsideAndAFreshOneServesThisRunAndTheNext) {
    const std::size_t page = 4096;
    const auto zeroed = [](std::string bytes, std::size_t from, std::size_t n) {
        bytes.replace(from, n, std::string(n, '\0'));
        return bytes;
    };
    const struct {
        const char* name;
        std::function<std::string(const std::string&)> damage;
    } cases[] = {
        {"truncated", [&](const std::string& b) { return b.substr(0, b.size() / 2 + 1000); }},
        {"random bytes",
         [](const std::string& b) {
             std::mt19937 rng(7);
             std::string r(b.size(), '\0');
             for (char& c : r) c = static_cast<char>(rng());
             return r;
         }},
        {"text", [](const std::string&) { return std::string(8000, 't'); }},
        {"zeroed header", [&](const std::string& b) { return zeroed(b, 0, 100); }},
        {"page 2 zeroed", [&](const std::string& b) { return zeroed(b, page, page); }},
        {"page 3 zeroed", [&](const std::string& b) { return zeroed(b, 2 * page, page); }},
        {"another table",
         [&](const std::string&) {
             const fs::path other = dir / "other.db";
             execRaw(other, "CREATE TABLE application (name TEXT, score INTEGER)");
             execRaw(other, "INSERT INTO application VALUES ('a', 1)");
             std::string bytes = readBytes(other);
             fs::remove(other);
             return bytes;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        storeState(5);
        const std::string damaged = c.damage(readBytes(file));
        writeBytes(file, damaged);

        pf::Log::clear();
        db().init();
        ASSERT_TRUE(db().proxyData.connection) << "no fresh file";
        EXPECT_TRUE(pf::Log::contains(CONNECTION_ERROR));
        EXPECT_TRUE(pf::Log::contains("kept as quenta.db.damaged-1, starting a fresh one"));
        EXPECT_EQ(readBytes(dir / "quenta.db.damaged-1"), damaged);
        ASSERT_TRUE(db().getGameState());
        EXPECT_EQ(db().getGameState()->typeName(), "GameStateDataVO");
        db().updateGameState(ChurnState::make(9));
        db().disconnect();

        // The next run finds the fresh file sound and what it stored.
        const ProbeRun next = runProbe(dir, "read");
        EXPECT_EQ(next.out, "ChurnState 9\n");
        EXPECT_EQ(namesIn(dir), (std::set<std::string>{"quenta.db", "quenta.db.damaged-1"}));
    }
}

TEST_F(DbTest, ATableWithColumnsAddedByALaterVersionIsUsedAsItIs) {
    storeState(4);
    execRaw(file, "ALTER TABLE application ADD COLUMN lastPlayed TEXT");
    db().init();
    ASSERT_TRUE(db().proxyData.connection);
    const auto state = db().getGameState();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->sameAs(ChurnState::make(4)));
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"quenta.db"}));
}

TEST_F(DbTest, OnlyTheNewestDamagedFilesAreKept) {
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        writeBytes(file, "damaged " + std::to_string(n) + std::string(1000, '.'));
        db().init();
        ASSERT_TRUE(db().proxyData.connection);
        db().disconnect();
    }
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"quenta.db", "quenta.db.damaged-3",
                                                   "quenta.db.damaged-4", "quenta.db.damaged-5"}));
    EXPECT_EQ(readBytes(dir / "quenta.db.damaged-3").substr(0, 9), "damaged 3");
    EXPECT_EQ(readBytes(dir / "quenta.db.damaged-5").substr(0, 9), "damaged 5");
    EXPECT_EQ(readRows(file).rows, 1);
}

TEST_F(DbTest, ADirectoryFifoOrLinkInPlaceOfTheFileIsLoggedAndLeftAlone) {
    const struct {
        const char* name;
        std::function<void()> make;
        fs::file_type type;
        const char* logged;
    } cases[] = {
        {"directory", [&] { fs::create_directory(file); }, fs::file_type::directory,
         "quenta.db is a directory; left alone"},
        {"FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, fs::file_type::fifo,
         "quenta.db is a FIFO; left alone"},
        {"link to a database",
         [&] {
             execRaw(dir / "elsewhere.db", "CREATE TABLE t (x)");
             fs::create_symlink("elsewhere.db", file);
         },
         fs::file_type::symlink, "quenta.db is a link; left alone"},
        {"dangling link", [&] { fs::create_symlink("nowhere.db", file); }, fs::file_type::symlink,
         "quenta.db is a link; left alone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        c.make();
        const auto before = namesIn(dir);
        pf::Log::clear();
        db().init();
        EXPECT_FALSE(db().proxyData.connection);
        EXPECT_TRUE(pf::Log::contains(CONNECTION_ERROR));
        EXPECT_TRUE(pf::Log::contains(c.logged));
        EXPECT_EQ(fs::symlink_status(file).type(), c.type);
        EXPECT_EQ(namesIn(dir), before);
    }
}

TEST_F(DbTest, AFileLockedByAnotherProgramIsLeftAloneAndTheNextRunUsesIt) {
    storeState(5);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const ProbeRun locked = runProbe(dir, "read");
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(locked.status, 3) << locked.out;  // ran on without a connection
    EXPECT_NE(locked.out.find(CONNECTION_ERROR), std::string::npos) << locked.out;
    EXPECT_NE(locked.out.find("quenta.db is locked by another program"), std::string::npos)
        << locked.out;
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"quenta.db"}));
    EXPECT_EQ(runProbe(dir, "read").out, "ChurnState 5\n");
}

TEST_F(DbTest, AReadOnlyFileOrFolderIsLoggedAndTheProgramGoesOn) {
    // A database that exists but may not be written.
    ASSERT_EQ(runProbe(dir, "init").status, 0);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ProbeRun run = runProbe(dir, "init", true);
    if (run.status == 91) GTEST_SKIP() << "user nobody cannot run db_probe here: " << run.out;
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

    // A damaged file in that folder cannot be moved aside: it stays, and the program goes on.
    if (geteuid() != 0) fs::permissions(dir, fs::perms::owner_all);
    writeBytes(file, std::string(3000, 'x'));
    fs::permissions(file, fs::perms::all);
    if (geteuid() != 0) fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    run = runProbe(dir, "init", true);
    EXPECT_EQ(run.status, 3) << run.out;
    EXPECT_NE(run.out.find("cannot move quenta.db aside"), std::string::npos) << run.out;
    EXPECT_EQ(readBytes(file), std::string(3000, 'x'));
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"quenta.db"}));
}

}  // namespace
