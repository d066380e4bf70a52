#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tulvane::gameserver {

// The options of the `tulvane-server` program:
//   --port N          port on 127.0.0.1; 0 (the default) lets the system pick one
//   --db FILE         the SQLite database (made when missing)
//   --key-file FILE   the signing key's text, the file the client reads too
//   --catalogue DIR   the folder of the catalogue's data files (by default the
//                     shipped sample data)
//   --content DIR     the folder of the content the game downloads (the bundle's
//                     asset folder); none: no content is served
class ServerCommandLine {
public:
    int port = 0;
    std::filesystem::path database;
    std::filesystem::path keyFile;
    // Empty when not given.
    std::filesystem::path catalogue;
    std::filesystem::path content;
    bool help = false;

    // Throws std::invalid_argument naming what is wrong.
    static ServerCommandLine Parse(const std::vector<std::string>& args);
    static std::string Usage();

private:
    static int PortOf(const std::string& text);
};

}  // namespace tulvane::gameserver
