// One connection to an SQLite database file, with statements that take their values only as
// named parameters. Failures of a statement throw DBError; opening reports through the
// connection's opened / failed callbacks as well as its result, and keeps the failure's kind.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

class DBError : public std::runtime_error {
public:
    // `code`: SQLite's primary result code, or 0 for a failure of our own.
    explicit DBError(const std::string& what, int code = 0)
        : std::runtime_error(what), _code(code) {}
    int code() const { return _code; }

private:
    int _code;
};

class DBConnection {
public:
    // A parameter's value: text, or bytes stored as a blob.
    struct Blob {
        std::string bytes;
    };
    using Value = std::variant<std::monostate, std::string, Blob>;
    using Params = std::map<std::string, Value>;
    using Row = std::vector<Value>;

    enum class Mode { ReadOnly, ReadWriteCreate };
    // Why an open failed: the file is damaged (not a database, or its structure fails the
    // check), another program holds it locked, or anything else (cannot be read, written or
    // made).
    enum class Failure { None, Damaged, Locked, Other };

    // How long a statement waits for another program's lock before it fails. Statements run
    // on the main thread: long enough for another program's commit to end, short enough that
    // a lock held for good costs a few frames once, not seconds.
    static constexpr int BUSY_TIMEOUT_MS = 100;

    DBConnection() = default;
    ~DBConnection();
    DBConnection(const DBConnection&) = delete;
    DBConnection& operator=(const DBConnection&) = delete;

    // Called from open, on success or failure (with SQLite's message).
    std::function<void()> onOpened;
    std::function<void(const std::string&)> onFailed;

    // Opens the file and reads its header, so that a file that is not a database, cannot be
    // written (ReadWriteCreate) or cannot be made fails here and not at the first statement.
    // A read-write open also checks the file's structure (PRAGMA quick_check), makes a missing
    // file readable by its owner only and narrows a wider one to that, and does not follow a
    // link in the file's place. Read-write connections keep a rollback journal and sync it fully
    // on every commit, so a crash at any moment leaves the last committed state.
    bool open(const std::string& path, Mode mode);
    bool isOpen() const { return _db != nullptr; }
    // The kind of the last open's failure (None after a successful open).
    Failure failure() const { return _failure; }
    void close();

    // Runs one statement; the rows of a query come back as texts and blobs.
    std::vector<Row> execute(const std::string& sql, const Params& params = {});

private:
    sqlite3* _db = nullptr;
    Failure _failure = Failure::None;
};
