/*
 * Wraps one compiled statement from preparation to release: bind the parameters, step, then read
 * columns of the current row. There is no reset, so an object serves one execution and its binds
 * must come before the first step. SQLite's result codes pass through one check that turns
 * failures into exceptions.
 */
#include "gameserver/SqliteStatement.h"

#include <stdexcept>

namespace tulvane::gameserver {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : mDb(db) {
    check(sqlite3_prepare_v2(mDb, sql.data(), static_cast<int>(sql.size()), &mStatement, nullptr),
          "prepare");
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(mStatement);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go away before the
// statement runs.
SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
    check(sqlite3_bind_text(mStatement, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT),
          "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t number) {
    check(sqlite3_bind_int64(mStatement, index, number), "bind");
    return *this;
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(mStatement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Neither a row nor the end, so this throws; the return after it just completes the function.
    check(rc, "step");
    return false;
}

void SqliteStatement::run() {
    while (step()) {}
}

std::string SqliteStatement::text(int column) const {
    // The text is fetched before its size because the fetch may convert the value, and the size
    // then counts the converted bytes. An SQL NULL reads as "".
    const auto* bytes = sqlite3_column_text(mStatement, column);
    const int size = sqlite3_column_bytes(mStatement, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
                 : std::string();
}

std::int64_t SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(mStatement, column);
}

void SqliteStatement::check(int rc, const char* what) const {
    if (rc == SQLITE_OK) return;
    throw std::runtime_error(std::string("sqlite ") + what + ": " + sqlite3_errmsg(mDb));
}

}  // namespace tulvane::gameserver
