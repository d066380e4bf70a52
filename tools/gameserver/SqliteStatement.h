#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tulvane::gameserver {

// One prepared statement. Every value that comes from outside reaches SQL through
// bind(), never through the statement's text. Failures throw std::runtime_error.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters count from 1, as in SQL's "?1".
    SqliteStatement& bind(int index, std::string_view text);
    SqliteStatement& bind(int index, std::int64_t number);

    // True while a row is there to read; false once the statement is done.
    bool step();
    // Runs a statement that gives no rows.
    void run();

    std::string text(int column) const;
    std::int64_t integer(int column) const;

private:
    void check(int rc, const char* what) const;

    sqlite3* mDb;
    sqlite3_stmt* mStatement = nullptr;
};

}  // namespace tulvane::gameserver
