/*
 * Turns the program's arguments into a filled options object, or throws std::invalid_argument with
 * a message that names the problem. Parse walks the list once, checking each name before it takes
 * the argument after it as the value. Checks for missing options wait until the loop ends, so
 * options may come in any order.
 */
#include "gameserver/ServerCommandLine.h"

#include <charconv>
#include <stdexcept>

namespace tulvane::gameserver {

ServerCommandLine ServerCommandLine::Parse(const std::vector<std::string>& args) {
    ServerCommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help" || option == "-h") {
            line.help = true;
            continue;
        }
        if (option != "--port" && option != "--db" && option != "--key-file" &&
            option != "--catalogue" && option != "--content") {
            throw std::invalid_argument("unknown option " + option);
        }
        // The following argument is taken as it stands, and ++i steps over it so that the loop
        // does not read it as an option. An option given twice keeps its last value.
        if (i + 1 >= args.size()) throw std::invalid_argument(option + " needs a value");
        const std::string& value = args[++i];
        if (option == "--port") line.port = PortOf(value);
        if (option == "--db") line.database = value;
        if (option == "--key-file") line.keyFile = value;
        if (option == "--catalogue") line.catalogue = value;
        if (option == "--content") line.content = value;
    }
    // Help returns before the required options are checked, so "--help" alone parses.
    if (line.help) return line;
    if (line.database.empty()) throw std::invalid_argument("--db is required");
    if (line.keyFile.empty()) throw std::invalid_argument("--key-file is required");
    return line;
}

std::string ServerCommandLine::Usage() {
    return "usage: tulvane-server [--port N] --db FILE --key-file FILE [--catalogue DIR]\n"
           "                      [--content DIR]\n"
           "  --port N          port on 127.0.0.1 (0, the default: any free port)\n"
           "  --db FILE         SQLite database of the server (made when missing)\n"
           "  --key-file FILE   text file holding the signing key\n"
           "  --catalogue DIR   folder of the catalogue's data files (default: the sample data)\n"
           "  --content DIR     folder of the downloaded content (the bundle's asset folder):\n"
           "                    served under /assets/, its img/vendor/ under "
           "/LIVE_CONTENT/store/\n";
}

int ServerCommandLine::PortOf(const std::string& text) {
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    // from_chars stops at the first character that is no digit, so the end must be reached too:
    // "80x" stops at the x and is refused. "70000" parses but is above 65535, and an empty text
    // sets the error.
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
        throw std::invalid_argument("--port wants a number from 0 to 65535");
    }
    return port;
}

}  // namespace tulvane::gameserver
