#pragma once

#include <httplib.h>
#include <sys/socket.h>

#include <utility>

namespace tulvane::loopback {

// The library's server listens with a backlog of only a few connections; a burst of
// parallel connects beyond it has its handshakes dropped and retried a second later. A
// second listen() on the bound socket widens the queue.
template <class Base>
class WideBacklogServer final : public Base {
public:
    template <class... Args>
    explicit WideBacklogServer(Args&&... args) : Base(std::forward<Args>(args)...) {}
    void widenBacklog() { ::listen(this->svr_sock_, 256); }
};

}  // namespace tulvane::loopback
