/*
 * Builds action bags and collects them into a batch: add files each one under the next id, and
 * take hands over the batch and starts another.
 */
#include "TestBatch.h"

#include "framework/core/utils/CompatibilityUtil.h"
#include "platform/runtime/Md5.h"

namespace tulvane::testing {

Value TestBatch::Action(const std::string& type, int id, const Value& members) {
    Value action = With(Value::NewBag(), members);
    // These are set after the members are copied in, so a member named type, platform or actionId
    // is replaced.
    action.set("type", type);
    action.set("platform", "mb");
    action.set("actionId", id);
    return action;
}

Value TestBatch::Guarded(const Value& value, const std::string& code) {
    const std::string text = CompatibilityUtil::JSONEncode(value);
    return Value::BagOf(
        {{"hashedValue", text}, {"hashCode", code}, {"hash", platform::Md5::Hex(code + text)}});
}

Value TestBatch::With(const Value& members, const Value& more) {
    Value out = Value::NewBag();
    for (const Value* part : {&members, &more}) {
        if (!part->isBag()) continue;
        for (const auto& [key, value] : *part->asBag()) out.set(key, value);
    }
    return out;
}

std::string TestBatch::add(const std::string& type, const Value& members) {
    const std::string id = std::to_string(++mLastId);
    mBatch.set(id, Action(type, mLastId, members));
    return id;
}

Value TestBatch::take() {
    Value batch = mBatch;
    // A new bag, not a cleared one, so the batch just handed out keeps its actions.
    mBatch = Value::NewBag();
    return batch;
}

}  // namespace tulvane::testing
