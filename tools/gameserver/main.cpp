// tulvane-server: the stand-in game server on 127.0.0.1, until stopped by SIGINT or
// SIGTERM.
#include <signal.h>

#include <exception>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "gameserver/GameServer.h"
#include "gameserver/ServerCommandLine.h"
#include "gameserver/SigningKeyFile.h"

using namespace tulvane::gameserver;

namespace {

// The mutex keeps lines whole when several threads log at once, as this function is also handed to
// the server as its log callback.
void LogLine(const std::string& line) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::cerr << "tulvane-server: " << line << std::endl;
}

// Blocked before any thread starts, so that only the wait below receives them.
sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads started later inherit this mask, so it must be set before the server exists. Left
    // unblocked, SIGINT or SIGTERM would by default end the process without reaching the stop at
    // the end of main.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

}  // namespace

int main(int argc, char** argv) {
    ServerCommandLine line;
    try {
        // A command line that cannot be parsed ends with 2 and the usage on stderr, while help
        // that was asked for goes to stdout and ends with 0.
        line = ServerCommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "tulvane-server: " << e.what() << "\n" << ServerCommandLine::Usage();
        return 2;
    }
    if (line.help) {
        std::cout << ServerCommandLine::Usage();
        return 0;
    }
    try {
        const sigset_t signals = StopSignals();
        GameServer::Options options;
        options.database = line.database;
        options.signingKey = SigningKeyFile::Read(line.keyFile);
        options.catalogue = line.catalogue.empty() ? TULVANE_SAMPLE_CATALOGUE : line.catalogue;
        options.content = line.content;
        options.log = LogLine;
        GameServer server(std::move(options));
        const int port = server.start(line.port);
        std::cout << "tulvane-server listening on port " << port << " (" << server.gatewayUrl()
                  << ")" << std::endl;
        if (!line.content.empty()) {
            std::cout << "content on " << server.contentUrl() << ", vendor images on "
                      << server.storeImageUrl() << std::endl;
        }
        int received = 0;
        // Holds the main thread until one of the two signals is pending. One that arrived during
        // start-up has stayed pending and is taken here at once.
        sigwait(&signals, &received);
        LogLine("stopping");
        server.stop();
    } catch (const std::exception& e) {
        LogLine(e.what());
        return 1;
    }
    return 0;
}
