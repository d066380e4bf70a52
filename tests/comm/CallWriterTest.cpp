/*
 * Compares CallWriter with two encoders run on their own: CompatibilityUtil::JSONEncode for the
 * text, and ValueAmf::Encode for the bytes of the block and of its "params" member. Alone turns a
 * result or an exception into one string, so outputs and refusals go through the same comparison.
 * The first test takes a table of blocks through both ways and expects equal strings; the second
 * gives a block that contains itself, which has no encoding to compare and must throw.
 */
#include "framework/comm/CallWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/comm/codec/ValueAmf.h"
#include "framework/core/debug/GameError.h"
#include "framework/core/utils/CompatibilityUtil.h"
#include "framework/core/utils/PublicData.h"
#include "platform/amf/AmfError.h"

using namespace tulvane;

namespace {

// What a form gives when written on its own: its text, or its refusal.
template <class Write>
std::string Alone(Write write) {
    try {
        return write();
    } catch (const std::exception& e) {
        return std::string("refused: ") + e.what();
    }
}

template <class Read>
std::string Together(Read read) {
    return Alone([&] { return std::string(read()); });
}

// Wraps one text in the given number of bags: Nested(2) is {n: {n: "deep"}}. Block adds a bag
// around it, so Nested(63) makes a block of 64 levels, and Nested(64) one of 65 whose parameters
// alone still have 64.
Value Nested(int levels) {
    Value v = Value("deep");
    for (int i = 0; i < levels; ++i) v = Value::BagOf({{"n", v}});
    return v;
}

// A game object that shows a bag of its public data, made anew at each reading; one
// that shows none.
class Gift final : public Instance, public PublicData {
public:
    explicit Gift(std::string from) : from_(std::move(from)) {}
    Value publicData() const override {
        return Value::BagOf(
            {{"from", from_}, {"points", 25}, {"note", "a long note for a friend"}});
    }

private:
    std::string from_;
};
class Silent final : public Instance {};

// Texts enough that references pass one byte in one table and not in the other.
Value ManyTexts() {
    const Value first = Value::NewBag();
    const Value again = Value::NewBag();
    // The second bag holds the 140 texts of the first with names and values swapped and in another
    // order: k0 leads to v0 in the first, v69 to k0 in the second.
    for (int i = 0; i < 70; ++i) {
        first.set("k" + std::to_string(i), "v" + std::to_string(i));
        again.set("v" + std::to_string(69 - i), "k" + std::to_string(i));
    }
    // "u1" and "mb" also stand in the block outside the parameters, so they are repeats in the
    // block's bytes but first uses in the parameters' own.
    return Value::BagOf({{"1", first}, {"2", again}, {"3", Value::ListOf({"u1", "mb"})}});
}

Value Block(const Value& params) {
    const Value block = Value::BagOf({{"userId", "u1"},
                                      {"platform", "mb"},
                                      {"timeStamp", 1700000000},
                                      {"device", Value::BagOf({{"platform", "Desktop"}})}});
    // The bag is shared, not copied: what is put into params later shows in the block, which the
    // test of the self-containing block relies on.
    block.set("params", params);
    return block;
}

}  // namespace

// The gateway reads the block and the parameters as the encoder alone writes them and
// checks the signature over the JSON text alone: one walk for all three must change no
// byte of any, and refuse what each refuses.
TEST(CallWriter, WritesWhatEachFormWritesAlone) {
    Value withUnset = Block(Value::BagOf({{"1", Value::BagOf({{"value", 1}})}}));
    // An unset Value replaces the bag, a case apart from the null parameters and from the block
    // with no such member.
    withUnset.set("params", Value());
    Value absent = Value::BagOf({{"userId", "u1"}});
    // Json marks blocks that both encoders refuse, Amf those that only ValueAmf refuses; the first
    // two checks in the loop hold the encoders to this.
    enum Refused { None, Amf, Json };
    const struct {
        const char* what;
        Value block;
        Refused refused = None;
    } cases[] = {
        {"a batch whose texts repeat those of the block",
         Block(Value::BagOf({{"1", Value::BagOf({{"type", "UpdateHashField"},
                                                 {"platform", "mb"},
                                                 {"value", Value::BagOf({{"userId", "u1"}})},
                                                 {"list", Value::ListOf({1, "mb", true})}})},
                             {"2", Value::BagOf({{"platform", "mb"}, {"hash", ""}})}}))},
        {"no parameters", Block(Value::Null())},
        {"parameters that are a text of the block", Block(Value("mb"))},
        {"empty texts among the parameters",
         Block(Value::BagOf({{"1", Value::ListOf({"", "u1", ""})}, {"2", ""}}))},
        {"more texts than one byte numbers", Block(ManyTexts())},
        {"game objects written as their public data",
         Block(Value::BagOf({{"1", std::make_shared<Gift>("a long sender name, shared")},
                             {"2", Value::ListOf({std::make_shared<Gift>("a long sender name, "
                                                                         "shared"),
                                                  std::make_shared<Silent>()})}}))},
        {"parameters that are a list", Block(Value::ListOf({Value::NewBag(), "x"}))},
        {"unset parameters", withUnset},
        {"no parameter member", absent},
        {"a block that is no bag", Value::ListOf({"params"})},
        {"sixty-four levels", Block(Nested(63))},
        {"a text that is not UTF-8", Block(Value::BagOf({{"1", "\xC3"}})), Amf},
        {"an empty member name", Block(Value::BagOf({{"", 1}})), Amf},
        {"nesting that only the block's bytes refuse", Block(Nested(64)), Amf},
        {"nesting both refuse", Block(Nested(65)), Amf},
        {"nesting beyond JSON", Block(Nested(CompatibilityUtil::kMaxDepth)), Json},
    };
    for (const auto& c : cases) {
        const std::string json = Alone([&] { return CompatibilityUtil::JSONEncode(c.block); });
        const std::string block = Alone([&] { return ValueAmf::Encode(c.block); });
        EXPECT_EQ(json.rfind("refused: ", 0) == 0, c.refused == Json) << c.what;
        EXPECT_EQ(block.rfind("refused: ", 0) == 0, c.refused != None) << c.what;
        try {
            // Where JSON refuses, a GameError with the same message must reach the catch below.
            // Where only the bytes are refused, construction succeeds and json() still gives the
            // text.
            const CallWriter written(c.block, "params");
            EXPECT_EQ(written.json(), json) << c.what;
            EXPECT_EQ(Together([&] { return written.blockBytes(); }), block) << c.what;
            // Expected is the parameters' own encoding or the block's refusal: with Nested(64) the
            // parameters alone would pass, yet parametersBytes must refuse as well.
            EXPECT_EQ(Together([&] { return written.parametersBytes(); }), Alone([&] {
                          // The block's own refusal comes first.
                          ValueAmf::Encode(c.block);
                          return ValueAmf::Encode(c.block["params"]);
                      }))
                << c.what;
        } catch (const GameError& e) {
            EXPECT_EQ(std::string("refused: ") + e.what(), json) << c.what;
        }
    }
}

TEST(CallWriter, ABlockThatContainsItselfIsRefusedAsJsonRefusesIt) {
    const Value params = Value::NewBag();
    const Value block = Block(params);
    // Closes the circle from block to params and back, so a walk with no limit on depth and no
    // check for repeats would not end.
    params.set("loop", block);
    EXPECT_THROW(CompatibilityUtil::JSONEncode(block), GameError);
    EXPECT_THROW(CallWriter(block, "params"), GameError);
    params.asBag()->remove("loop");  // shared both ways, the two would never be freed
}
