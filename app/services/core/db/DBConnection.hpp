// One connection to an SQLite database file, with statements that take their values only as
// named parameters. Failures of a statement throw DBError; opening reports through the
// connection's opened / failed callbacks as well as its result.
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
    using std::runtime_error::runtime_error;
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

    DBConnection() = default;
    ~DBConnection();
    DBConnection(const DBConnection&) = delete;
    DBConnection& operator=(const DBConnection&) = delete;

    // Called from open, on success or failure (with SQLite's message).
    std::function<void()> onOpened;
    std::function<void(const std::string&)> onFailed;

    // Opens the file and reads its header, so that a file that is not a database, cannot be
    // written (ReadWriteCreate) or cannot be made fails here and not at the first statement.
    // Read-write connections keep a rollback journal and sync it fully on every commit, so a
    // crash at any moment leaves the last committed state.
    bool open(const std::string& path, Mode mode);
    bool isOpen() const { return _db != nullptr; }
    void close();

    // Runs one statement; the rows of a query come back as texts and blobs.
    std::vector<Row> execute(const std::string& sql, const Params& params = {});

private:
    sqlite3* _db = nullptr;
};
