#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

// The built program and the built stand-in game server, each run as its own process
// with its output in a file of the test's temporary folder.
namespace tulvane::testing {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// A program started in the background by the shell, its output in a file.
class Process {
public:
    Process(const std::string& command, fs::path output) : output_(std::move(output)) {
        const std::string line = "exec " + command + " >" + Quoted(output_.string()) + " 2>&1";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Process() { stop(SIGKILL); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    std::string output() const { return ReadAll(output_); }
    // Waits until the output holds the text; false when the process ended first or
    // the time ran out.
    bool waitFor(const std::string& text, std::chrono::seconds most) {
        const auto end = std::chrono::steady_clock::now() + most;
        while (std::chrono::steady_clock::now() < end) {
            if (output().find(text) != std::string::npos) return true;
            if (exited()) return output().find(text) != std::string::npos;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    // Waits for the process to end on its own; its exit code, or -1.
    int wait(std::chrono::seconds most) {
        const auto end = std::chrono::steady_clock::now() + most;
        while (std::chrono::steady_clock::now() < end) {
            if (exited()) return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }
    // Sends the signal and leaves the process to end on its own.
    void send(int signal) {
        if (pid_ > 0 && !done_) ::kill(pid_, signal);
    }
    // Whether the signal ended it.
    bool stop(int signal) {
        if (pid_ <= 0 || done_) return false;
        ::kill(pid_, signal);
        ::waitpid(pid_, &status_, 0);
        done_ = true;
        return WIFSIGNALED(status_) && WTERMSIG(status_) == signal;
    }

private:
    bool exited() {
        if (done_) return true;
        if (::waitpid(pid_, &status_, WNOHANG) == pid_) done_ = true;
        return done_;
    }

    fs::path output_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool done_ = false;
};

class ProgramAndServer : public ::testing::Test {
protected:
    void SetUp() override {
        keyFile = temp / "signing-key.txt";
        std::ofstream(keyFile) << "program-test-signing-key-0123456789abcdefghijk";
    }

    // The stand-in server on a port of the system's choice; its gateway url.
    std::string startServer(const std::string& name) {
        server = std::make_unique<Process>(
            Quoted(TULVANE_SERVER_PROGRAM) + " --db " + Quoted(database.string()) + " --key-file " +
                Quoted(keyFile.string()) + " --content " + Quoted(TULVANE_BUNDLE_ASSET_DIR),
            temp / (name + "-server.log"));
        if (!server->waitFor("listening on port", 30s)) return "";
        const std::string log = server->output();
        const auto open = log.find("(http://");
        const auto close = log.find(')', open);
        return open == std::string::npos ? "" : log.substr(open + 1, close - open - 1);
    }
    std::unique_ptr<Process> startClient(const std::string& gateway, const std::string& more,
                                         const std::string& name) {
        const std::string command = "env TULVANE_SIGNING_KEY_FILE=" + Quoted(keyFile.string()) +
                                    " " + Quoted(TULVANE_PROGRAM) + " --headless --storage " +
                                    Quoted((temp / "storage").string()) +
                                    " --param is_local=0 --param comm_path=" + Quoted(gateway) +
                                    " --param reachabilityUrl=" + Quoted(gateway) +
                                    " --param asset_path=bundle:asset/ --param store_image_path=" +
                                    Quoted(StoreImagesBeside(gateway)) + " " + more;
        return std::make_unique<Process>(command, temp / (name + ".log"));
    }

    // The server serves the vendors' images from the bundle's content beside its gateway.
    static std::string StoreImagesBeside(const std::string& gateway) {
        return gateway.substr(0, gateway.rfind('/')) + "/LIVE_CONTENT/store/";
    }

    TempFolder temp;
    fs::path keyFile, database;
    std::unique_ptr<Process> server;
};

}  // namespace tulvane::testing
