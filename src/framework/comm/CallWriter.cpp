#include "framework/comm/CallWriter.h"

#include <deque>

#include "framework/comm/codec/ValueAmfWriter.h"
#include "framework/core/utils/JsonWriter.h"
#include "framework/core/utils/PublicData.h"
#include "platform/amf/AmfError.h"

namespace tulvane {

namespace {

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
                    json_.member(key);
                    amf([&] {
                        block_.member(key);
                        if (inParameters) parameters_.member(key);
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
            default:
                json_.scalar(v);
                amf([&] {
                    block_.scalar(v);
                    if (inParameters) parameters_.scalar(v);
                });
        }
    }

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
