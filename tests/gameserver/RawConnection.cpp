/*
 * Opens a blocking IPv4 socket to the loopback address, and sends and collects raw bytes on it,
 * leaving the HTTP text to the caller. The constructor doesn't throw, so a caller has to ask
 * connected() before it sends or receives.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace tulvane::testing {

RawConnection::RawConnection(int port) {
    mFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mFd < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(mFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(mFd);
        // Back to -1, so that connected() is false and the destructor doesn't close the descriptor
        // a second time.
        mFd = -1;
    }
}

RawConnection::~RawConnection() {
    if (mFd >= 0) ::close(mFd);
}

bool RawConnection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the test process. The kernel may take only part of the bytes, so the loop sends the
        // rest.
        const ssize_t sent = ::send(mFd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string RawConnection::receive(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    std::string out;
    char buffer[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return out;
        pollfd ready{mFd, POLLIN, 0};
        // A poll that timed out or was interrupted goes back to the deadline check, which ends the
        // loop.
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t got = ::recv(mFd, buffer, sizeof buffer, 0);
        // 0 is the server's close and a negative value an error; both return what arrived before.
        if (got <= 0) return out;
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

int RawConnection::StatusOf(const std::string& answer) {
    // "HTTP/1.1 413 Payload Too Large"
    if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) return 0;
    // "HTTP/1.1 " fills offsets 0 to 8, so the status is the three characters from offset 9: "413"
    // gives 413.
    return std::atoi(answer.substr(9, 3).c_str());
}

}  // namespace tulvane::testing
