#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "gameserver/ReplyFaults.h"
#include "platform/amf/AmfLimits.h"

namespace httplib {
class ContentReader;
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tulvane::gameserver {

class GatewayService;

// The gateway's HTTP side, on 127.0.0.1 only, served from its own threads. A POST of
// "application/x-amf" to the gateway path is a remote call; HEAD and GET of the path
// answer 200, for reachability probes. A request over the size limit gets 413 (read no
// further than the limit, whether it has a length, comes in chunks or ends with the
// connection), a body that is not a gateway call 400, another content type 415,
// anything else 404; a failure inside the server is a 500, never the end of the process.
class GatewayHttp {
public:
    struct Settings {
        std::string gatewayPath = "/gateway";
        std::size_t maxRequestBytes = std::size_t{4} << 20;
        // Connections served at once; more wait for a worker.
        std::size_t workers = DefaultWorkers();
        // The content the game downloads, served as files beside the gateway (under
        // CONTENT_PATH, its img/vendor/ under STORE_IMAGE_PATH); empty: none.
        std::filesystem::path contentFolder;
    };
    static inline const std::string CONTENT_PATH = "/assets/";
    static inline const std::string STORE_IMAGE_PATH = "/LIVE_CONTENT/store/";
    static std::size_t DefaultWorkers();
    using Log = std::function<void(const std::string&)>;

    GatewayHttp(GatewayService& service, ReplyFaults& faults, Settings settings, Log log);
    ~GatewayHttp();
    GatewayHttp(const GatewayHttp&) = delete;
    GatewayHttp& operator=(const GatewayHttp&) = delete;

    // Listens on the port (0: one the system picks) and returns it. Throws
    // std::runtime_error when the port cannot be had.
    int start(int port);
    // Ends held replies and every connection; start() may follow again.
    void stop();
    bool running() const { return mServer != nullptr; }
    int port() const { return mPort; }

private:
    void route();
    // Reads the body, whatever its framing, up to the size limit and no further; false
    // (with the answer set) when it is over the limit or cut short.
    bool readBody(const httplib::Request& req, const httplib::ContentReader& reader,
                  std::string& body, httplib::Response& res);
    void handleCall(const httplib::Request& req, const std::string& body, httplib::Response& res);
    void send(const std::optional<ReplyFault>& fault, std::string body, httplib::Response& res);
    void reject(httplib::Response& res, int status, const std::string& why);
    static void Abort(httplib::Response& res);
    static bool IsAmf(const std::string& contentType);

    GatewayService& mService;
    ReplyFaults& mFaults;
    Settings mSettings;
    platform::amf::AmfLimits mLimits;
    Log mLog;
    std::unique_ptr<httplib::Server> mServer;
    std::thread mThread;
    std::atomic<bool> mListenEnded{false};
    int mPort = 0;
};

}  // namespace tulvane::gameserver
