#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace tulvane::testing {

// A plain TCP connection to a server on 127.0.0.1, for what no HTTP client sends:
// bodies left open, requests that trickle in or never come.
class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return mFd >= 0; }
    // False once the server has closed the connection.
    bool send(std::string_view bytes);
    // What the server sends until it closes the connection or the time-out passes.
    std::string receive(std::chrono::milliseconds timeout);
    // The status of an HTTP answer's first line; 0 when it has none.
    static int StatusOf(const std::string& answer);

private:
    int mFd = -1;
};

}  // namespace tulvane::testing
