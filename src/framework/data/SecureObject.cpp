/*
 * Flattens a value tree into tagged bytes, keeps a masked copy of them, and later flattens the
 * tree again to see whether it still gives the same bytes. The constructor and writeChanges take
 * the copy and verify compares against it; both use Serialise, so an unchanged tree gives equal
 * bytes. One scratch buffer serves all instances, and each pass clears it before filling it. After
 * an intended change writeChanges must run, or the next verify fails.
 */
#include "framework/data/SecureObject.h"

#include <cstring>

#include "framework/core/debug/Debug.h"
#include "framework/core/math/GameMath.h"
#include "framework/core/utils/functionUtil/FunctionUtil.h"

namespace tulvane {

namespace {

void AppendCount(std::uint32_t count, std::string& out) {
    char bytes[sizeof count];
    std::memcpy(bytes, &count, sizeof count);
    out.append(bytes, sizeof count);
}

// The length in front marks where the text ends. Without it, text containing a tag letter such as
// 's' could pass for the start of the next value.
void AppendText(const std::string& text, std::string& out) {
    AppendCount(static_cast<std::uint32_t>(text.size()), out);
    out += text;
}

// Scratch for the tree as it is now; the checks run one at a time on the one thread.
std::string& Scratch() {
    static std::string buffer;
    return buffer;
}

}  // namespace

SecureObject::SecureObject(Value dataObject, Callback failureCallback)
    : mDataObject(std::move(dataObject)), mFailureCallback(std::move(failureCallback)) {
    writeChanges();
}

// The leading tag letter keeps unset, null and false apart. Lists and bags recurse, so the tree
// must not contain itself.
void SecureObject::Serialise(const Value& value, std::string& out) {
    switch (value.kind()) {
        case Value::Kind::Unset:
            out += 'u';
            return;
        case Value::Kind::Null:
            out += 'n';
            return;
        case Value::Kind::Flag:
            out += value.asFlag() ? 't' : 'f';
            return;
        case Value::Kind::Number: {
            // Numbers are compared by their bits: 0.0 turning into -0.0 counts as a change, while
            // an untouched NaN does not.
            const double number = value.asNumber();
            char bytes[sizeof number];
            std::memcpy(bytes, &number, sizeof number);
            out += 'd';
            out.append(bytes, sizeof number);
            return;
        }
        case Value::Kind::Text:
            out += 's';
            AppendText(value.asText(), out);
            return;
        case Value::Kind::List:
            out += 'l';
            AppendCount(static_cast<std::uint32_t>(value.asList()->size()), out);
            for (const Value& element : *value.asList()) Serialise(element, out);
            return;
        case Value::Kind::Bag:
            out += 'b';
            AppendCount(static_cast<std::uint32_t>(value.asBag()->size()), out);
            // Members follow the bag's iteration order, so an unchanged bag must iterate the same
            // way on every pass.
            for (const auto& [key, member] : *value.asBag()) {
                AppendText(key, out);
                Serialise(member, out);
            }
            return;
        case Value::Kind::Instance: {
            // An instance is guarded as the object it is, not its content.
            const void* object = value.identity();
            char bytes[sizeof object];
            std::memcpy(bytes, &object, sizeof object);
            out += 'i';
            out.append(bytes, sizeof object);
            return;
        }
    }
}

void SecureObject::writeChanges() {
    std::string& bytes = Scratch();
    bytes.clear();
    Serialise(mDataObject, bytes);
    mMask = static_cast<std::uint32_t>(GameMath::Rand() * 4294967296.0);
    const char mask = static_cast<char>(mMask & 0xFF);
    const std::size_t n = bytes.size();
    mMangledByteArray.resize(n);
    // Bytes A, B, C end up as C^mask, B^mask, A^mask; verify undoes this with the same n - 1 - i
    // index.
    for (std::size_t i = 0; i < n; ++i) mMangledByteArray[n - 1 - i] = bytes[i] ^ mask;
}

bool SecureObject::verify() const {
    std::string& bytes = Scratch();
    bytes.clear();
    Serialise(mDataObject, bytes);
    const char mask = static_cast<char>(mMask & 0xFF);
    const std::size_t n = mMangledByteArray.size();
    // Equal lengths are required first, which keeps the loop's index inside both buffers.
    bool same = bytes.size() == n;
    for (std::size_t i = 0; same && i < n; ++i)
        same = (mMangledByteArray[n - 1 - i] ^ mask) == bytes[i];
    if (same) return true;
    if (mFailureCallback) {
        FunctionUtil::CallWithOptionalArgs(mFailureCallback);
    } else {
        Debug::Error(FAILURE_TEXT);
    }
    return false;
}

}  // namespace tulvane
