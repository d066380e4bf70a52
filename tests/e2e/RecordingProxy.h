#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace tulvane::testing {

// An HTTP hop on 127.0.0.1 between clients and the stand-in server: it passes every
// call on and keeps a copy of each request as it went over the wire.
class RecordingProxy {
public:
    RecordingProxy(int serverPort, std::string path);
    ~RecordingProxy();
    RecordingProxy(const RecordingProxy&) = delete;
    RecordingProxy& operator=(const RecordingProxy&) = delete;

    // Where the clients send their calls instead.
    std::string url() const;
    // The bodies of the requests that called the method so far, oldest first.
    std::vector<std::string> requests(const std::string& method) const;

private:
    int mServerPort;
    std::string mPath;
    std::unique_ptr<httplib::Server> mProxy;
    std::thread mThread;
    int mPort = 0;
    mutable std::mutex mMutex;
    std::vector<std::pair<std::string, std::string>> mRequests;  // method, body
};

}  // namespace tulvane::testing
