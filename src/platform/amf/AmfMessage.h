#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/amf/AmfValue.h"

namespace tulvane::platform::amf {

// A message of a remoting packet. A call carries its arguments as a list (an AMF 0
// strict array of AMF 3 values, held here as the dense part of an array); an answer
// carries one AMF 3 value.
struct AmfMessage {
    enum class BodyForm : std::uint8_t { Value, ArgumentList };

    std::string targetUri;
    std::string responseUri;
    AmfValue body;
    BodyForm form = BodyForm::Value;

    static AmfMessage Call(std::string targetUri, std::string responseUri,
                           std::vector<AmfValue> arguments);
    static AmfMessage Answer(std::string targetUri, std::string responseUri, AmfValue body);

    // The arguments of a call; null for a message that carries one value.
    const std::vector<AmfValue>* arguments() const noexcept;
    std::vector<AmfValue>* arguments() noexcept;

    friend bool operator==(const AmfMessage& a, const AmfMessage& b) noexcept {
        return a.targetUri == b.targetUri && a.responseUri == b.responseUri && a.form == b.form &&
               a.body == b.body;
    }
};

}  // namespace tulvane::platform::amf
