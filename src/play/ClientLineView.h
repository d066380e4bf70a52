#pragma once

#include "play/ClientLine.h"

namespace tulvane {

// The client character as the controllers speak through it.
class ClientLineView {
public:
    virtual ~ClientLineView() = default;
    virtual void talkQuote(const ClientLine& line) = 0;
};

}  // namespace tulvane
