/*
 * Answers a batch by running its actions one after another and collecting their reply entries
 * under their ids. The ids are sorted by number first; each action then passes a check of its
 * form, may draw a waiting fault for its type, and goes to the handler registered for that type.
 * The first error entry stops the handlers for the rest of the batch. The handler map has no lock,
 * so handlers must be added before several threads answer calls.
 */
#include "gameserver/ActionBatch.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "framework/core/utils/CommUtil.h"
#include "gameserver/ActionFaults.h"
#include "gameserver/ErrorAnswer.h"

namespace tulvane::gameserver {

namespace {

// The action ids the client gives: 1, 2, 3 ... as plain decimal text.
std::optional<std::int64_t> IdNumber(const std::string& id) {
    // Ten digits at most keep the sum far inside 64 bits. Refusing a leading zero gives each
    // number one text only: "7" is an id number, "07" is not.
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
    // Two ids without a number compare as equal, and the stable sort then leaves them in the
    // batch's order. "10", "x", "9" becomes "9", "10", "x".
    std::stable_sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        const auto na = IdNumber(a);
        const auto nb = IdNumber(b);
        if (na && nb) return *na < *nb;
        return na.has_value() && !nb.has_value();
    });
    return ids;
}

Value ActionError(const std::string& text) {
    return ErrorAnswer::Of(CommUtil::ERROR_USER_NOT_ALLOWED, text);
}

bool IsError(const Value& entry) {
    return !entry["error"].isNone();
}

// One character other than it was: the first digit or letter moves on by one within its
// kind, so that the text stays JSON where it was; the last character where it has none.
void AlterOneCharacter(std::string& text) {
    for (char& c : text) {
        // The character classes are only defined for unsigned values, and a char of UTF-8 text may
        // be negative. As an example, {"id":5} becomes {"jd":5}.
        const auto u = static_cast<unsigned char>(c);
        if (std::isdigit(u)) {
            c = c == '9' ? '0' : static_cast<char>(c + 1);
            return;
        }
        if (std::islower(u)) {
            c = c == 'z' ? 'a' : static_cast<char>(c + 1);
            return;
        }
    }
    // The two brackets stand in for each other so that the last character differs in each case:
    // "[]" becomes "[}". An empty text stays empty.
    if (!text.empty()) text.back() = text.back() == '}' ? ']' : '}';
}

void AlterHashedData(Value& entry) {
    const Value& data = entry["hashedData"];
    // An entry without such a text, an error for instance, is left as it is, although the fault
    // has already been used up.
    if (!data.isText()) return;
    std::string text = data.asText();
    AlterOneCharacter(text);
    entry.set("hashedData", std::move(text));
}

}  // namespace

ActionBatch::ActionBatch(ActionFaults& faults) : mFaults(faults) {
    addHandler("Empty", [](const CallContext&, const Value&) { return Value::NewBag(); });
}

void ActionBatch::addHandler(const std::string& type, Handler handler) {
    mHandlers[type] = std::move(handler);
}

Value ActionBatch::answer(const CallContext& call, const Value& batch) const {
    // This comes before any action is looked at, so faults waiting for single actions stay queued
    // for a later batch.
    if (auto refused = mFaults.takeBatchError())
        return ErrorAnswer::Of(refused->code, refused->text);
    Value entries = Value::NewBag();
    std::optional<std::string> failed;
    for (const std::string& id : IdsInOrder(*batch.asBag())) {
        // If action 2 of three fails, 1 keeps its reply, 2 has its error and 3 gets this text
        // naming 2. Skipped actions never reach entryFor, so they use up no faults.
        if (failed) {
            entries.set(id, ActionError("not applied: action " + *failed + " failed before it"));
            continue;
        }
        Value entry = entryFor(call, id, batch[id]);
        // An omitted action leaves no entry and does not stop the actions after it.
        if (entry.isUnset()) continue;
        if (IsError(entry)) failed = id;
        entries.set(id, std::move(entry));
    }
    return Value::BagOf({{"timestamp", call.now}, {"actionReturnList", entries}});
}

std::optional<ActionBatch::IdRange> ActionBatch::IdsOf(const Value& batch) {
    std::optional<IdRange> range;
    for (const std::string& id : batch.asBag()->keys()) {
        const auto number = IdNumber(id);
        if (!number) continue;
        // The first number sets both ends; otherwise the default 0 would pass for the lowest id.
        // "5", "x", "12" gives 5 to 12.
        if (!range) range = IdRange{*number, *number};
        range->lowest = std::min(range->lowest, *number);
        range->highest = std::max(range->highest, *number);
    }
    return range;
}

Value ActionBatch::entryFor(const CallContext& call, const std::string& id,
                            const Value& action) const {
    const auto number = IdNumber(id);
    const Value& actionId = action["actionId"];
    // A malformed action is turned away before a fault is taken, so it cannot use up one meant for
    // a proper action. Ids of up to ten digits are exact as doubles, so the comparison is too.
    if (!action.isBag() || !number || !actionId.isNumber() ||
        actionId.asNumber() != static_cast<double>(*number) || !action["type"].isText()) {
        return ActionError("malformed action");
    }
    const std::string& type = action["type"].asText();
    const auto fault = mFaults.take(type);
    // An error fault returns before the handler is looked up, so nothing is applied and the type
    // need not have a handler.
    if (fault && fault->kind == ActionFault::Kind::Error) {
        return ErrorAnswer::Of(fault->errorCode, fault->errorText);
    }
    const auto handler = mHandlers.find(type);
    if (handler == mHandlers.end()) return ActionError("unknown action type");
    Value entry = handler->second(call, action);
    if (fault && fault->kind == ActionFault::Kind::AlteredHashedData) AlterHashedData(entry);
    // The handler has already run here, so its changes stand. An error it returned is dropped as
    // well, and the batch goes on.
    if (fault && fault->kind == ActionFault::Kind::Omitted) return Value();
    return entry;
}

}  // namespace tulvane::gameserver
