#include "gameserver/ActionBatch.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "framework/core/utils/CommUtil.h"
#include "gameserver/ErrorAnswer.h"

namespace tulvane::gameserver {

namespace {

// The action ids the client gives: 1, 2, 3 ... as plain decimal text.
std::optional<std::int64_t> IdNumber(const std::string& id) {
    if (id.empty() || id.size() > 10 || (id[0] == '0' && id.size() > 1)) return std::nullopt;
    std::int64_t n = 0;
    for (char c : id) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::vector<std::string> IdsInOrder(const Bag& batch) {
    std::vector<std::string> ids = batch.keys();
    std::stable_sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        const auto na = IdNumber(a);
        const auto nb = IdNumber(b);
        if (na && nb) return *na < *nb;
        return na.has_value() && !nb.has_value();
    });
    return ids;
}

Value ActionError(const std::string& text) {
    return Value::BagOf(
        {{"error", ErrorAnswer::ErrorObject(CommUtil::ERROR_USER_NOT_ALLOWED, text)}});
}

}  // namespace

ActionBatch::ActionBatch() {
    addHandler("Empty", [](const CallContext&, const Value&) { return Value::NewBag(); });
}

void ActionBatch::addHandler(const std::string& type, Handler handler) {
    mHandlers[type] = std::move(handler);
}

Value ActionBatch::answer(const CallContext& call, const Value& batch) const {
    Value entries = Value::NewBag();
    for (const std::string& id : IdsInOrder(*batch.asBag())) {
        entries.set(id, entryFor(call, id, batch[id]));
    }
    return Value::BagOf({{"timestamp", call.now}, {"actionReturnList", entries}});
}

Value ActionBatch::entryFor(const CallContext& call, const std::string& id,
                            const Value& action) const {
    const auto number = IdNumber(id);
    const Value& actionId = action["actionId"];
    if (!action.isBag() || !number || !actionId.isNumber() ||
        actionId.asNumber() != static_cast<double>(*number) || !action["type"].isText()) {
        return ActionError("malformed action");
    }
    const auto handler = mHandlers.find(action["type"].asText());
    if (handler == mHandlers.end()) return ActionError("unknown action type");
    return handler->second(call, action);
}

}  // namespace tulvane::gameserver
