#include "framework/comm/CallWriter.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "framework/comm/codec/ValueAmfWriter.h"
#include "framework/core/utils/JsonWriter.h"
#include "framework/core/utils/PublicData.h"
#include "platform/amf/AmfError.h"
#include "platform/amf/AmfStringTable.h"

namespace tulvane {

namespace {

using platform::amf::AmfStringTable;

// The texts of one call (member names and text values), each entered once with what
// the three writers keep of it: its numbers in the two AMF tables and whether JSON
// escapes it. A batch repeats its member names in every action: one lookup per text
// serves all three writers. Holds views: the texts must outlive the table.
class CallTexts {
public:
    struct Entry {
        std::uint32_t block = AmfStringTable::kAbsent;
        std::uint32_t parameters = AmfStringTable::kAbsent;
        JsonWriter::Escapes escapes = JsonWriter::Escapes::Unknown;
    };

    // The text's entry, made when it is new; it holds until the next lookup.
    Entry& find(std::string_view text) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        const std::uint32_t hash = AmfStringTable::Hash(text);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (!slot.data) {
                slot.data = text.data();
                slot.length = static_cast<std::uint32_t>(text.size());
                slot.hash = hash;
                ++count_;
                return slot.entry;
            }
            if (slot.hash == hash && slot.length == text.size() &&
                std::memcmp(slot.data, text.data(), text.size()) == 0) {
                return slot.entry;
            }
        }
    }

private:
    struct Slot {
        const char* data = nullptr;  // null: free
        std::uint32_t length = 0;
        std::uint32_t hash = 0;
        Entry entry;
    };

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{});
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (!slot.data) continue;
            std::size_t i = slot.hash & mask;
            while (slots_[i].data) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// One walk over the block driving the three writers. The JSON text comes first, as
// when it is written alone: a value that JSON refuses throws at once. An AMF refusal
// ends both AMF forms and is kept, and the walk goes on for the JSON text.
class Walk {
public:
    Walk(std::string& json, std::string& block, std::string& parameters,
         std::string_view parametersKey)
        : json_(json), block_(block), parameters_(parameters), parametersKey_(parametersKey) {}

    void run(const Value& block) {
        value(block, 0, false);
        if (!parametersSeen_) {
            // Not among the members written (absent or unset): written on its own.
            amf([&] { parameters_.write(block[parametersKey_]); });
        }
    }

    std::exception_ptr refusal;

private:
    template <class Step>
    void amf(Step step) {
        if (refusal) return;
        try {
            step();
        } catch (const platform::amf::AmfError&) {
            refusal = std::current_exception();
        }
    }

    // `inParameters`: the value lies in the parameter member, which has bytes of its own.
    void value(const Value& v, int depth, bool inParameters) {
        switch (v.kind()) {
            case Value::Kind::List:
                json_.openList(v);
                amf([&] {
                    block_.openList(v);
                    if (inParameters) parameters_.openList(v);
                });
                for (const Value& item : *v.asList()) {
                    json_.element();
                    value(item, depth + 1, inParameters);
                }
                json_.close();
                amf([&] {
                    block_.close();
                    if (inParameters) parameters_.close();
                });
                return;
            case Value::Kind::Bag:
                json_.openBag(v);
                amf([&] {
                    block_.openBag();
                    if (inParameters) parameters_.openBag();
                });
                for (const auto& [key, member] : *v.asBag()) {
                    if (member.isUnset()) continue;
                    CallTexts::Entry& text = entry(key);
                    json_.member(key, text.escapes);
                    amf([&] {
                        block_.memberNumbered(key, text.block);
                        if (inParameters) parameters_.memberNumbered(key, text.parameters);
                    });
                    const bool starts = depth == 0 && key == parametersKey_;
                    if (starts) parametersSeen_ = true;
                    value(member, depth + 1, inParameters || starts);
                }
                json_.close();
                amf([&] {
                    block_.close();
                    if (inParameters) parameters_.close();
                });
                return;
            case Value::Kind::Instance:
                // Written as its public data in all three forms, kept while the AMF
                // writers hold views of its texts.
                json_.enterObject(v);
                value(shown_.emplace_back(PublicData::BagOf(v)), depth, inParameters);
                json_.leaveObject();
                return;
            case Value::Kind::Text: {
                const std::string& t = v.asText();
                CallTexts::Entry& text = entry(t);
                json_.text(t, text.escapes);
                amf([&] {
                    block_.textNumbered(t, text.block);
                    if (inParameters) parameters_.textNumbered(t, text.parameters);
                });
                return;
            }
            default:
                json_.scalar(v);
                amf([&] {
                    block_.scalar(v);
                    if (inParameters) parameters_.scalar(v);
                });
        }
    }

    // The empty text is never numbered: its entry stays as new.
    CallTexts::Entry& entry(std::string_view text) {
        if (text.empty()) return empty_ = CallTexts::Entry{};
        return texts_.find(text);
    }

    CallTexts texts_;
    CallTexts::Entry empty_;
    JsonWriter json_;
    ValueAmfWriter block_;
    ValueAmfWriter parameters_;
    std::string_view parametersKey_;
    bool parametersSeen_ = false;
    std::deque<Value> shown_;
};

}  // namespace

CallWriter::CallWriter(const Value& block, std::string_view parametersKey) {
    Walk walk(json_, block_, parameters_, parametersKey);
    walk.run(block);
    refusal_ = walk.refusal;
}

const std::string& CallWriter::blockBytes() const {
    if (refusal_) std::rethrow_exception(refusal_);
    return block_;
}

const std::string& CallWriter::parametersBytes() const {
    if (refusal_) std::rethrow_exception(refusal_);
    return parameters_;
}

}  // namespace tulvane
