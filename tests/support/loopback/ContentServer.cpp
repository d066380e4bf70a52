/*
 * Serves a folder over HTTP or HTTPS on the loopback address and misbehaves on request. Each GET
 * or POST passes from route() to answer(), which counts it, picks the rule for its path and works
 * out an Answer; Send() then turns that into the library's response. Rules, counts and posted
 * bodies are shared between the test's thread and the server's workers, so a mutex guards them.
 * Stopping wakes delayed requests before the listener is stopped.
 */
#include "support/loopback/ContentServer.h"

#include <httplib.h>

#include <sys/socket.h>
#include "support/loopback/WideBacklogServer.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/files/AtomicFileWriter.h"
#include "platform/files/RelativePath.h"
#include "support/loopback/SelfSignedCertificate.h"

namespace tulvane::loopback {

// What to send, worked out apart from the HTTP library. A set `location` makes it a redirect, a
// set `cutAfter` a body that breaks off, and `abort` overrides both.
struct ContentServer::Answer {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    std::optional<std::size_t> cutAfter;
    std::string location;
    bool abort = false;  // end the connection without a body
};

namespace {

// "dir/V__name" -> "dir/name"; none when the last segment carries no version.
std::optional<std::string> Unversioned(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t mark = path.find("__", start);
    // For "img/12__a.png" the segment starts at 4 and the mark is at 6, which gives "img/a.png".
    // "img/__a.png" has no version before the mark and "img/12__" no name after it, so both give
    // none.
    if (mark == std::string::npos || mark == start || mark + 2 == path.size()) return std::nullopt;
    return path.substr(0, start) + path.substr(mark + 2);
}

std::string ContentTypeOf(const std::string& path) {
    static const std::map<std::string, std::string> kTypes{
        {".xml", "application/xml"}, {".png", "image/png"},  {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},     {".txt", "text/plain"}, {".json", "application/json"}};
    // The extension keeps its dot and its case, so ".PNG" is not found and falls to the general
    // type.
    const std::string ext = std::filesystem::path(path).extension().string();
    auto it = kTypes.find(ext);
    return it == kTypes.end() ? "application/octet-stream" : it->second;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file or a folder gives none, while an empty file gives an empty string, so it is
    // served and not answered with 404.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

ContentServer::ContentServer(std::filesystem::path folder)
    : ContentServer(std::move(folder), Options{}) {}

ContentServer::ContentServer(std::filesystem::path folder, Options options)
    : folder_(std::move(folder)), tls_(options.tls) {
    std::function<void()> widen;
    if (tls_) {
        certificate_ = std::make_unique<SelfSignedCertificate>();
        auto server = std::make_unique<WideBacklogServer<httplib::SSLServer>>(
            certificate_->certificate(), certificate_->key());
        // Taken before the move, while the type that has widenBacklog() is still known. Moving the
        // unique_ptr does not move the server, so the raw pointer stays good.
        widen = [s = server.get()] { s->widenBacklog(); };
        server_ = std::move(server);
    } else {
        auto server = std::make_unique<WideBacklogServer<httplib::Server>>();
        widen = [s = server.get()] { s->widenBacklog(); };
        server_ = std::move(server);
    }
    // One request per connection: a worker thread never sits on an idle kept-alive
    // connection while other connections wait for a thread.
    server_->set_keep_alive_max_count(1);
    // The handlers are registered before the listener starts, so the first connection already
    // finds them.
    route();
    port_ = listener_.start(*server_, widen, "content server");
}

ContentServer::~ContentServer() {
    stop();
}

void ContentServer::stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so a request in wait() cannot miss the change between testing the
        // flag and going to sleep.
        stopping_ = true;
    }
    // Wakes the delayed requests first; otherwise a worker could sit out its whole delay while the
    // listener is being stopped.
    stopped_.notify_all();
    listener_.stop();
}

std::string ContentServer::certificatePem() const {
    return certificate_ ? certificate_->pem() : std::string();
}

std::string ContentServer::baseUrl() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/";
}

void ContentServer::put(std::string_view path, std::string_view bytes) const {
    if (!platform::RelativePath::Acceptable(path))
        throw std::invalid_argument("content server: bad path " + std::string(path));
    const platform::FileStatus status =
        platform::AtomicFileWriter::Write(folder_ / std::string(path), bytes);
    if (!status.ok()) throw std::runtime_error("content server: " + status.message());
}

void ContentServer::failWith(const std::string& path, int status) {
    std::lock_guard lock(mutex_);
    // Changes one field and keeps the others, so a path can have both a delay and a failure: it
    // waits, then fails. A status of 0 means no failure.
    rules_[path].status = status;
}

void ContentServer::delay(const std::string& path, std::chrono::milliseconds wait) {
    std::lock_guard lock(mutex_);
    rules_[path].delay = wait;
}

void ContentServer::cutAfter(const std::string& path, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    rules_[path].cutAfter = bytes;
}

void ContentServer::redirect(const std::string& path, const std::string& target) {
    std::lock_guard lock(mutex_);
    rules_[path].redirectTo = target;
}

void ContentServer::clearRules() {
    std::lock_guard lock(mutex_);
    // Counts and posted bodies are kept.
    rules_.clear();
}

int ContentServer::requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // Counted under the path as requested: "12__a.xml" and "a.xml" have separate counts, although
    // a rule for the second covers both.
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

int ContentServer::totalRequests() const {
    std::lock_guard lock(mutex_);
    return total_;
}

std::string ContentServer::lastPost(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = posts_.find(path);
    // An empty result stands both for no POST and for a POST with an empty body.
    return it == posts_.end() ? "" : it->second;
}

void ContentServer::route() {
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        // Drops the leading slash, so "/xml/a.xml" becomes "xml/a.xml", the form that put() and
        // the rules use.
        const std::string path = req.path.empty() ? "" : req.path.substr(1);
        Send(answer(req.method, path, req.body, req.get_header_value("Content-Type")), res);
    };
    server_->Get(R"(/.*)", handle);
    server_->Post(R"(/.*)", handle);
}

// The caller holds the mutex. A rule for the exact path wins as a whole and is not merged with one
// for the unversioned path.
ContentServer::Rule ContentServer::ruleFor(const std::string& path) const {
    if (auto it = rules_.find(path); it != rules_.end()) return it->second;
    if (auto plain = Unversioned(path)) {
        if (auto it = rules_.find(*plain); it != rules_.end()) return it->second;
    }
    return {};
}

std::optional<std::string> ContentServer::fileFor(const std::string& path) const {
    if (!platform::RelativePath::Acceptable(path)) return std::nullopt;
    // A file stored under the versioned name goes before the plain one.
    if (auto bytes = ReadFile(folder_ / path)) return bytes;
    if (auto plain = Unversioned(path)) return ReadFile(folder_ / *plain);
    return std::nullopt;
}

bool ContentServer::wait(std::chrono::milliseconds time) {
    std::unique_lock lock(mutex_);
    // True when the full time passed, false when the server is stopping. The mutex is released
    // during the wait, so other requests go on.
    return !stopped_.wait_for(lock, time, [this] { return stopping_; });
}

ContentServer::Answer ContentServer::answer(const std::string& method, const std::string& path,
                                            const std::string& body,
                                            const std::string& contentType) {
    Rule rule;
    {
        std::lock_guard lock(mutex_);
        ++counts_[path];
        ++total_;
        if (method == "POST") posts_[path] = body;
        // A copy, so the delay and the file reading below run without the lock. The request is
        // already counted by now, so a test can see it while it is still delayed.
        rule = ruleFor(path);
    }
    Answer a;
    if (rule.delay.count() > 0 && !wait(rule.delay)) {
        a.abort = true;
        return a;
    }
    // The order decides between rules on one path: delay, then redirect, then failure. A cut
    // applies only to a body that is really served, not to these or to a 404.
    if (!rule.redirectTo.empty()) {
        a.status = 302;
        // A target without "://" is taken as a path on this server.
        a.location = rule.redirectTo.find("://") == std::string::npos ? url(rule.redirectTo)
                                                                      : rule.redirectTo;
        return a;
    }
    if (rule.status != 0) {
        a.status = rule.status;
        a.body = "failed on purpose";
        return a;
    }
    if (method == "POST") {
        // A POST is echoed with its own content type; no file is looked up.
        a.body = body;
        a.contentType = contentType;
    } else if (auto bytes = fileFor(path)) {
        a.body = std::move(*bytes);
        a.contentType = ContentTypeOf(path);
    } else {
        a.status = 404;
        a.body = "not found";
        return a;
    }
    a.cutAfter = rule.cutAfter;
    return a;
}

void ContentServer::Send(const Answer& answer, httplib::Response& res) {
    if (answer.abort) {
        // Announces a byte and sends none: the client sees the connection end early.
        res.set_content_provider(
            1, "text/plain", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
    }
    if (!answer.location.empty()) {
        res.set_redirect(answer.location, answer.status);
        return;
    }
    res.status = answer.status;
    if (!answer.cutAfter) {
        res.set_content(answer.body, answer.contentType);
        return;
    }
    // Shared with the provider below, which can run after Send() has returned and `answer` is
    // gone.
    auto body = std::make_shared<std::string>(answer.body);
    const std::size_t cut = *answer.cutAfter;
    res.set_content_provider(
        body->size(), answer.contentType,
        [body, cut](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            // With 100 bytes and a cut at 40, the response announces 100, the first call sends
            // min(100, 40) = 40, and the next, at offset 40, returns false and ends the connection
            // early.
            if (offset >= cut) return false;
            sink.write(body->data() + offset, std::min(length, cut - offset));
            return true;
        });
}

}  // namespace tulvane::loopback
