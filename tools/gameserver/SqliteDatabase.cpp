/*
 * Opens a database file, sets up its connection and runs fixed scripts on it; single statements
 * are handed out as objects that borrow the connection. Those objects must be gone before the
 * database is destroyed, because sqlite3_close refuses to close while a statement is unfinalized.
 */
#include "gameserver/SqliteDatabase.h"

#include <stdexcept>
#include <string>

namespace tulvane::gameserver {

namespace {

// An operator reading the file with another tool must not make a call fail at once.
constexpr int kBusyWaitMs = 5000;

}  // namespace

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file) {
    const int rc = sqlite3_open_v2(
        file.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
        nullptr);
    // SQLite usually gives a handle even when opening fails. The message must be copied out before
    // the close, and the close must happen here, as the destructor does not run after a throwing
    // constructor.
    if (rc != SQLITE_OK) {
        const std::string message = mDb ? sqlite3_errmsg(mDb) : "out of memory";
        sqlite3_close(mDb);
        throw std::runtime_error("sqlite open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(mDb, kBusyWaitMs);
    // Foreign keys are enforced per connection, so this has to be set on every open.
    runScript("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;");
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close(mDb);
}

void SqliteDatabase::runScript(std::string_view script) {
    while (!script.empty()) {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        // SQLite compiles just the first statement and points the tail at the rest: of "A; B;" the
        // first pass runs A and leaves " B;".
        const int rc = sqlite3_prepare_v2(mDb, script.data(), static_cast<int>(script.size()),
                                          &statement, &tail);
        if (rc != SQLITE_OK) {
            throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(mDb));
        }
        script.remove_prefix(static_cast<std::size_t>(tail - script.data()));
        if (!statement) continue;  // blanks or a comment at the end
        int step = SQLITE_ROW;
        while (step == SQLITE_ROW) step = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE) {
            throw std::runtime_error(std::string("sqlite step: ") + sqlite3_errmsg(mDb));
        }
    }
}

std::int64_t SqliteDatabase::userVersion() {
    SqliteStatement statement = prepare("PRAGMA user_version");
    return statement.step() ? statement.integer(0) : 0;
}

}  // namespace tulvane::gameserver
