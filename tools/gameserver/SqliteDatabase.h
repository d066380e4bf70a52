#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string_view>

#include "gameserver/SqliteStatement.h"

namespace tulvane::gameserver {

// An open SQLite database file. Failures throw std::runtime_error.
class SqliteDatabase {
public:
    explicit SqliteDatabase(const std::filesystem::path& file);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    SqliteStatement prepare(std::string_view sql) { return SqliteStatement(mDb, sql); }
    // Runs each statement of a fixed script in turn (the schema; never outside text).
    void runScript(std::string_view script);
    std::int64_t userVersion();
    // Rows changed by the last statement that wrote.
    int changes() { return sqlite3_changes(mDb); }

private:
    sqlite3* mDb = nullptr;
};

}  // namespace tulvane::gameserver
