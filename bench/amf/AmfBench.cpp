#include <benchmark/benchmark.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../InTurn.h"
#include "framework/comm/codec/ValueAmf.h"
#include "framework/core/datatypes/Value.h"
#include "platform/amf/AmfDecoder.h"

using namespace tulvane;
using platform::amf::AmfDecoder;
using tulvane::bench::InTurn;
using Json = nlohmann::json;

namespace {

constexpr int kRecords = 50;

// One saved client record of a batch: texts, whole numbers, a time stamp beyond the
// 29-bit integers, a fraction, a flag, a list of tags and a nested bag.
Value Record(int i) {
    const Value place = Value::BagOf({{"lat", 52.52 + i * 0.001},
                                      {"long", 13.405 - i * 0.001},
                                      {"label", "Caf\xC3\xA9 am See " + std::to_string(i)}});
    const Value fields = Value::BagOf({{"id", 1000 + i},
                                       {"name", "Client " + std::to_string(i)},
                                       {"category", "cakes"},
                                       {"level", i % 12},
                                       {"hearts", 3.5},
                                       {"lastVisit", 1700000000.0 + i},
                                       {"story", i % 2 == 0},
                                       {"tags", Value::ListOf({"colour", "season", "mood"})},
                                       {"place", place},
                                       {"note", "Wants a three-tier cake with white roses"}});
    return Value::BagOf({{"type", "UpdateHashField"},
                         {"platform", "mb"},
                         {"actionId", i},
                         {"key", "client"},
                         {"value", fields}});
}

Value Batch() {
    const Value batch = Value::NewBag();
    for (int i = 1; i <= kRecords; ++i) batch.set(std::to_string(i), Record(i));
    return batch;
}

// The same data as nlohmann's values.
Json ToJson(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Number:
            return v.asNumber();
        case Value::Kind::Text:
            return v.asText();
        case Value::Kind::Flag:
            return v.asFlag();
        case Value::Kind::List: {
            Json list = Json::array();
            for (const Value& item : *v.asList()) list.push_back(ToJson(item));
            return list;
        }
        case Value::Kind::Bag: {
            Json bag = Json::object();
            for (const auto& [key, member] : *v.asBag()) bag[key] = ToJson(member);
            return bag;
        }
        default:
            return nullptr;
    }
}

// The least a writer of the value does: every name and text copied out, every number
// and flag as its bytes, in one walk, with no markers, lengths or escapes.
void WriteBare(const Value& v, std::string& out) {
    switch (v.kind()) {
        case Value::Kind::Number: {
            const double n = v.asNumber();
            char bytes[sizeof n];
            std::memcpy(bytes, &n, sizeof n);
            out.append(bytes, sizeof n);
            return;
        }
        case Value::Kind::Text:
            out += v.asText();
            return;
        case Value::Kind::Flag:
            out += v.asFlag() ? '1' : '0';
            return;
        case Value::Kind::List:
            for (const Value& item : *v.asList()) WriteBare(item, out);
            return;
        case Value::Kind::Bag:
            for (const auto& [key, member] : *v.asBag()) {
                out += key;
                WriteBare(member, out);
            }
            return;
        default:
            return;
    }
}

std::string Bare(const Value& v) {
    std::string out;
    WriteBare(v, out);
    return out;
}

// The least a reader of the value does: the same tree of values made again.
Value BuildBare(const Value& v) {
    if (v.isList()) {
        Value list = Value::NewList();
        for (const Value& item : *v.asList()) list.push(BuildBare(item));
        return list;
    }
    if (v.isBag()) {
        Value bag = Value::NewBag();
        for (const auto& [key, member] : *v.asBag()) bag.set(key, BuildBare(member));
        return bag;
    }
    return v;
}

Value Decoded(const std::string& bytes) {
    return ValueAmf::FromAmf(AmfDecoder::Decode(bytes));
}

// From the game's value to AMF bytes, as every call writes its arguments; the baseline
// is nlohmann's dump of the same data (below 1: AMF is faster).
void BM_EncodeAgainstJsonDump(benchmark::State& state) {
    const Value batch = Batch();
    const Json json = ToJson(batch);
    InTurn(state).run([&] { benchmark::DoNotOptimize(ValueAmf::Encode(batch)); },
                      [&] { benchmark::DoNotOptimize(json.dump()); });
    state.counters["amf_bytes"] = static_cast<double>(ValueAmf::Encode(batch).size());
    state.counters["json_bytes"] = static_cast<double>(json.dump().size());
}
BENCHMARK(BM_EncodeAgainstJsonDump)->UseManualTime();

// From AMF bytes to the game's value, as every answer is read; the baseline is
// nlohmann's parse of the same data's JSON text.
void BM_DecodeAgainstJsonParse(benchmark::State& state) {
    const Value batch = Batch();
    const std::string bytes = ValueAmf::Encode(batch);
    const std::string text = ToJson(batch).dump();
    InTurn(state).run([&] { benchmark::DoNotOptimize(Decoded(bytes)); },
                      [&] { benchmark::DoNotOptimize(Json::parse(text)); });
}
BENCHMARK(BM_DecodeAgainstJsonParse)->UseManualTime();

// Both ways.
void BM_RoundTripAgainstJson(benchmark::State& state) {
    const Value batch = Batch();
    const Json json = ToJson(batch);
    InTurn(state).run([&] { benchmark::DoNotOptimize(Decoded(ValueAmf::Encode(batch))); },
                      [&] { benchmark::DoNotOptimize(Json::parse(json.dump())); });
}
BENCHMARK(BM_RoundTripAgainstJson)->UseManualTime();

// The same two ways against the least work on the same data: a walk that copies out
// every name, text and number, and the same tree of values made again.
void BM_EncodeAgainstBareWalk(benchmark::State& state) {
    const Value batch = Batch();
    InTurn(state).run([&] { benchmark::DoNotOptimize(ValueAmf::Encode(batch)); },
                      [&] { benchmark::DoNotOptimize(Bare(batch)); });
}
BENCHMARK(BM_EncodeAgainstBareWalk)->UseManualTime();

void BM_DecodeAgainstBareBuild(benchmark::State& state) {
    const Value batch = Batch();
    const std::string bytes = ValueAmf::Encode(batch);
    InTurn(state).run([&] { benchmark::DoNotOptimize(Decoded(bytes)); },
                      [&] { benchmark::DoNotOptimize(BuildBare(batch)); });
}
BENCHMARK(BM_DecodeAgainstBareBuild)->UseManualTime();

}  // namespace
