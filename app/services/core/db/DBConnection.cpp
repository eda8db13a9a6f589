#include "app/services/core/db/DBConnection.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Finalises a statement on every path out.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

std::string messageOf(sqlite3* db, int rc) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// The check's first finding, which may run over several lines, as one short log line.
std::string oneLine(std::string text) {
    for (auto at = text.find("*** in database main ***\n"); at != std::string::npos;
         at = text.find("*** in database main ***\n"))
        text.erase(at, 25);
    for (char& c : text)
        if (c == '\n') c = ';';
    if (text.size() > 200) text = text.substr(0, 200) + "...";
    return text.empty() ? "no answer" : text;
}

DBConnection::Failure kindOf(int code) {
    switch (code & 0xFF) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return DBConnection::Failure::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return DBConnection::Failure::Locked;
        default:
            return DBConnection::Failure::Other;
    }
}

// The database holds the user's data: a new file is made readable by its owner only (SQLite
// would make it 0644), and one an earlier build made wider is narrowed. SQLite gives its
// journal the file's mode. Failures here are left to the open that follows.
void makePrivate(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        ::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
}

}  // namespace

DBConnection::~DBConnection() {
    close();
}

bool DBConnection::open(const std::string& path, Mode mode) {
    close();
    _failure = Failure::None;
    if (mode == Mode::ReadWriteCreate) makePrivate(path);
    const int flags = mode == Mode::ReadOnly
                          ? SQLITE_OPEN_READONLY
                          : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    std::string failure;
    if (rc != SQLITE_OK) {
        failure = messageOf(db, rc);
        _failure = kindOf(rc);
    } else {
        sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
        _db = db;
        try {
            // Reading the schema reads the file's header: "file is not a database" shows here.
            execute("SELECT count(*) FROM sqlite_master");
            if (mode == Mode::ReadWriteCreate) {
                // SQLite quietly opens a file it may not write read-only; we need to write.
                if (sqlite3_db_readonly(db, "main") != 0)
                    throw DBError("the database file cannot be written");
                execute("PRAGMA journal_mode = DELETE");
                execute("PRAGMA synchronous = FULL");
                // Damage inside the file (a zeroed or cut page) shows only where a statement
                // reads it: check every page now, so that it is found at the open.
                const auto rows = execute("PRAGMA quick_check");
                const auto* first = rows.empty() || rows.front().empty()
                                        ? nullptr
                                        : std::get_if<std::string>(&rows.front().front());
                if (!first || *first != "ok")
                    throw DBError("the integrity check fails: " + oneLine(first ? *first : ""),
                                  SQLITE_CORRUPT);
            }
        } catch (const DBError& e) {
            failure = e.what();
            _failure = e.code() ? kindOf(e.code()) : Failure::Other;
        }
        _db = nullptr;
    }
    if (!failure.empty()) {
        sqlite3_close_v2(db);
        if (_failure == Failure::None) _failure = Failure::Other;
        if (onFailed) onFailed(failure);
        return false;
    }
    _db = db;
    if (onOpened) onOpened();
    return true;
}

void DBConnection::close() {
    if (!_db) return;
    sqlite3_close_v2(_db);
    _db = nullptr;
}

std::vector<DBConnection::Row> DBConnection::execute(const std::string& sql, const Params& params) {
    if (!_db) throw DBError("the database is not open");
    Statement st;
    if (sqlite3_prepare_v2(_db, sql.c_str(), static_cast<int>(sql.size()) + 1, &st.stmt, nullptr) !=
        SQLITE_OK)
        throw DBError(sqlite3_errmsg(_db), sqlite3_errcode(_db));
    const int count = sqlite3_bind_parameter_count(st.stmt);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(st.stmt, i);
        const auto it = name ? params.find(name) : params.end();
        if (it == params.end())
            throw DBError(std::string("no value for the parameter ") + (name ? name : "?"));
        int rc = SQLITE_OK;
        if (const auto* text = std::get_if<std::string>(&it->second)) {
            rc = sqlite3_bind_text(st.stmt, i, text->data(), static_cast<int>(text->size()),
                                   SQLITE_TRANSIENT);
        } else if (const auto* blob = std::get_if<Blob>(&it->second)) {
            rc = sqlite3_bind_blob(st.stmt, i, blob->bytes.data(),
                                   static_cast<int>(blob->bytes.size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(st.stmt, i);
        }
        if (rc != SQLITE_OK) throw DBError(sqlite3_errmsg(_db), rc);
    }
    std::vector<Row> rows;
    for (;;) {
        const int rc = sqlite3_step(st.stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) throw DBError(sqlite3_errmsg(_db), sqlite3_errcode(_db));
        Row row;
        const int columns = sqlite3_column_count(st.stmt);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st.stmt, c)) {
                case SQLITE_NULL:
                    row.emplace_back();
                    break;
                case SQLITE_BLOB: {
                    const auto* p = static_cast<const char*>(sqlite3_column_blob(st.stmt, c));
                    const int n = sqlite3_column_bytes(st.stmt, c);
                    row.emplace_back(Blob{p ? std::string(p, static_cast<std::size_t>(n)) : ""});
                    break;
                }
                default: {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, c));
                    const int n = sqlite3_column_bytes(st.stmt, c);
                    row.emplace_back(p ? std::string(p, static_cast<std::size_t>(n)) : "");
                }
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
