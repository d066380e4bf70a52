/*
 * Builds the two shapes of message and gives access to the argument list. Call wraps its arguments
 * as the dense part of an array and sets the form, while Answer leaves the form at its default,
 * Value.
 */
#include "platform/amf/AmfMessage.h"

#include "platform/amf/AmfArray.h"

namespace tulvane::platform::amf {

AmfMessage AmfMessage::Call(std::string targetUri, std::string responseUri,
                            std::vector<AmfValue> arguments) {
    AmfMessage message;
    message.targetUri = std::move(targetUri);
    message.responseUri = std::move(responseUri);
    message.body = AmfValue::Array(AmfArray(std::move(arguments)));
    message.form = BodyForm::ArgumentList;
    return message;
}

AmfMessage AmfMessage::Answer(std::string targetUri, std::string responseUri, AmfValue body) {
    AmfMessage message;
    message.targetUri = std::move(targetUri);
    message.responseUri = std::move(responseUri);
    message.body = std::move(body);
    return message;
}

// The form decides before the body is looked at: an answer whose body is an array still gives
// null.
const std::vector<AmfValue>* AmfMessage::arguments() const noexcept {
    const AmfArray* list = form == BodyForm::ArgumentList ? body.array() : nullptr;
    return list ? &list->dense : nullptr;
}

std::vector<AmfValue>* AmfMessage::arguments() noexcept {
    AmfArray* list = form == BodyForm::ArgumentList ? body.array() : nullptr;
    return list ? &list->dense : nullptr;
}

}  // namespace tulvane::platform::amf
