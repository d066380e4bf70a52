#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "support/loopback/LoopbackListener.h"

namespace httplib {
class Server;
struct Response;
}  // namespace httplib

namespace tulvane::loopback {

class SelfSignedCertificate;

// A static file host on 127.0.0.1 for tests, on a port the system picks, serving one
// folder from its own thread.
//
// GET and HEAD of "dir/name" serve the folder's file "dir/name". A versioned name
// "dir/V__name" is served from "dir/V__name" when that file exists, else from
// "dir/name", whatever the version V. POST to any path answers 200 with the body and
// content type it received. Paths that are not plain relative paths get 404.
//
// Every request is counted under its path as requested (without the leading "/").
// Rules make a path misbehave; a rule set on "dir/name" also applies to its versioned
// names. Stopping (or destroying) the server wakes delayed answers, which then end
// without a body, and joins the thread.
class ContentServer {
public:
    struct Options {
        // Serve https with a self-signed certificate that no client trusts.
        bool tls = false;
    };

    explicit ContentServer(std::filesystem::path folder);
    ContentServer(std::filesystem::path folder, Options options);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>/" (https with tls).
    std::string baseUrl() const;
    std::string url(std::string_view path) const { return baseUrl() + std::string(path); }
    const std::filesystem::path& folder() const { return folder_; }
    // The certificate it serves as PEM text; "" without tls.
    std::string certificatePem() const;
    // Writes a file into the served folder.
    void put(std::string_view path, std::string_view bytes) const;

    // Answer with this status and a short body instead of the file.
    void failWith(const std::string& path, int status);
    // Wait this long before answering.
    void delay(const std::string& path, std::chrono::milliseconds wait);
    // Announce the whole length but close the connection after this many bytes.
    void cutAfter(const std::string& path, std::size_t bytes);
    // Answer 302 with this location (a path of this server or a whole url).
    void redirect(const std::string& path, const std::string& target);
    void clearRules();

    int requests(const std::string& path) const;
    int totalRequests() const;
    // The body of the last POST to the path ("" when none came).
    std::string lastPost(const std::string& path) const;

private:
    struct Rule {
        int status = 0;
        std::chrono::milliseconds delay{0};
        std::optional<std::size_t> cutAfter;
        std::string redirectTo;
    };
    struct Answer;

    void route();
    static void Send(const Answer& answer, httplib::Response& res);
    Answer answer(const std::string& method, const std::string& path, const std::string& body,
                  const std::string& contentType);
    Rule ruleFor(const std::string& path) const;
    std::optional<std::string> fileFor(const std::string& path) const;
    // False when the server stopped during the wait.
    bool wait(std::chrono::milliseconds time);

    std::filesystem::path folder_;
    std::unique_ptr<SelfSignedCertificate> certificate_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    bool tls_ = false;
    LoopbackListener listener_;

    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::map<std::string, Rule> rules_;
    std::map<std::string, int> counts_;
    std::map<std::string, std::string> posts_;
    int total_ = 0;
};

}  // namespace tulvane::loopback
