/*
 * Covers what the server needs before it starts: parsing its command line and reading the signing
 * key from a file. Both throw on bad input, with a different exception type for each.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "gameserver/ServerCommandLine.h"
#include "gameserver/SigningKeyFile.h"
#include "support/TempFolder.h"

using namespace tulvane::gameserver;

namespace {

TEST(ServerCommandLine, ReadsItsOptionsAndRefusesEverythingElse) {
    const auto line =
        ServerCommandLine::Parse({"--port", "8080", "--db", "s.db", "--key-file", "k"});
    EXPECT_EQ(line.port, 8080);
    EXPECT_EQ(line.database, "s.db");
    EXPECT_EQ(line.keyFile, "k");
    // Without --port the port is 0, and the database and key file are still required. Only --help
    // is accepted without them.
    EXPECT_EQ(ServerCommandLine::Parse({"--db", "s.db", "--key-file", "k"}).port, 0);
    EXPECT_TRUE(ServerCommandLine::Parse({"--help"}).help);
    EXPECT_EQ(
        ServerCommandLine::Parse({"--db", "s.db", "--key-file", "k", "--content", "c"}).content,
        "c");

    // Each row breaks one rule: a required option missing, an option without its value, a port
    // outside the range (65536 is one above the highest), a port with trailing letters, or an
    // unknown option.
    const std::vector<std::vector<std::string>> refused = {
        {"--db", "s.db"},
        {"--key-file", "k"},
        {"--db", "s.db", "--key-file"},
        {"--db", "s.db", "--key-file", "k", "--content"},
        {"--db", "s.db", "--key-file", "k", "--port", "65536"},
        {"--db", "s.db", "--key-file", "k", "--port", "-1"},
        {"--db", "s.db", "--key-file", "k", "--port", "80x"},
        {"--db", "s.db", "--key-file", "k", "--verbose"},
    };
    for (const auto& args : refused) {
        EXPECT_THROW(ServerCommandLine::Parse(args), std::invalid_argument) << args.back();
    }
}

TEST(SigningKeyFile, ReadsTheKeyAsTheClientDoes) {
    tulvane::testing::TempFolder folder;
    folder.put("key", "  spaced key\t\r\n\n");
    // Only the line breaks at the end are removed. Leading spaces and the last tab belong to the
    // key, and trimming them would give different signatures.
    EXPECT_EQ(SigningKeyFile::Read(folder / "key"), "  spaced key\t");
    // Nothing is left once the line breaks are gone, and an empty key is refused like a missing
    // file.
    folder.put("blank", "\r\n");
    EXPECT_THROW(SigningKeyFile::Read(folder / "blank"), std::runtime_error);
    EXPECT_THROW(SigningKeyFile::Read(folder / "missing"), std::runtime_error);
}

}  // namespace
