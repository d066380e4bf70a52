#include <benchmark/benchmark.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/amf/AmfArray.h"
#include "platform/amf/AmfDecoder.h"
#include "platform/amf/AmfEncoder.h"
#include "platform/amf/AmfObject.h"

using namespace tulvane::platform::amf;
using Json = nlohmann::json;

namespace {

constexpr int kRecords = 50;

// One saved client record of a batch: texts, whole numbers, a time stamp beyond the
// 29-bit integers, a fraction, a flag, a list of tags and a nested bag.
AmfValue AmfRecord(int i) {
    std::vector<AmfMember> place = {
        {"lat", AmfValue::Number(52.52 + i * 0.001)},
        {"long", AmfValue::Number(13.405 - i * 0.001)},
        {"label", AmfValue::String("Caf\xC3\xA9 am See " + std::to_string(i))},
    };
    std::vector<AmfMember> fields = {
        {"id", AmfValue::Number(1000 + i)},
        {"name", AmfValue::String("Client " + std::to_string(i))},
        {"category", AmfValue::String("cakes")},
        {"level", AmfValue::Number(i % 12)},
        {"hearts", AmfValue::Number(3.5)},
        {"lastVisit", AmfValue::Number(1700000000.0 + i)},
        {"story", AmfValue::Boolean(i % 2 == 0)},
        {"tags", AmfValue::Array(AmfArray({AmfValue::String("colour"), AmfValue::String("season"),
                                           AmfValue::String("mood")}))},
        {"place", AmfValue::Object(AmfObject::Anonymous(std::move(place)))},
        {"note", AmfValue::String("Wants a three-tier cake with white roses")},
    };
    std::vector<AmfMember> action = {
        {"type", AmfValue::String("UpdateHashField")},
        {"platform", AmfValue::String("mb")},
        {"actionId", AmfValue::Number(i)},
        {"key", AmfValue::String("client")},
        {"value", AmfValue::Object(AmfObject::Anonymous(std::move(fields)))},
    };
    return AmfValue::Object(AmfObject::Anonymous(std::move(action)));
}

Json JsonRecord(int i) {
    Json place = {{"lat", 52.52 + i * 0.001},
                  {"long", 13.405 - i * 0.001},
                  {"label", "Caf\xC3\xA9 am See " + std::to_string(i)}};
    Json fields = {{"id", 1000 + i},
                   {"name", "Client " + std::to_string(i)},
                   {"category", "cakes"},
                   {"level", i % 12},
                   {"hearts", 3.5},
                   {"lastVisit", 1700000000.0 + i},
                   {"story", i % 2 == 0},
                   {"tags", Json::array({"colour", "season", "mood"})},
                   {"place", std::move(place)},
                   {"note", "Wants a three-tier cake with white roses"}};
    return {{"type", "UpdateHashField"},
            {"platform", "mb"},
            {"actionId", i},
            {"key", "client"},
            {"value", std::move(fields)}};
}

AmfValue AmfBatch() {
    std::vector<AmfMember> batch;
    for (int i = 1; i <= kRecords; ++i) batch.push_back({std::to_string(i), AmfRecord(i)});
    return AmfValue::Object(AmfObject::Anonymous(std::move(batch)));
}

Json JsonBatch() {
    Json batch = Json::object();
    for (int i = 1; i <= kRecords; ++i) batch[std::to_string(i)] = JsonRecord(i);
    return batch;
}

void BM_AmfEncode(benchmark::State& state) {
    AmfValue batch = AmfBatch();
    for (auto _ : state) benchmark::DoNotOptimize(AmfEncoder::Encode(batch));
    state.counters["bytes"] = static_cast<double>(AmfEncoder::Encode(batch).size());
}
BENCHMARK(BM_AmfEncode);

void BM_JsonDump(benchmark::State& state) {
    Json batch = JsonBatch();
    for (auto _ : state) benchmark::DoNotOptimize(batch.dump());
    state.counters["bytes"] = static_cast<double>(batch.dump().size());
}
BENCHMARK(BM_JsonDump);

void BM_AmfDecode(benchmark::State& state) {
    std::string bytes = AmfEncoder::Encode(AmfBatch());
    for (auto _ : state) benchmark::DoNotOptimize(AmfDecoder::Decode(bytes));
}
BENCHMARK(BM_AmfDecode);

void BM_JsonParse(benchmark::State& state) {
    std::string text = JsonBatch().dump();
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text));
}
BENCHMARK(BM_JsonParse);

// Times both sides in turn inside one loop and reports how many times longer the JSON
// side takes (above 1: the AMF codec is faster).
template <class AmfWork, class JsonWork>
void CompareInTurn(benchmark::State& state, AmfWork amfWork, JsonWork jsonWork) {
    using Clock = std::chrono::steady_clock;
    Clock::duration amf{}, json{};
    for (auto _ : state) {
        auto start = Clock::now();
        amfWork();
        auto middle = Clock::now();
        jsonWork();
        json += Clock::now() - middle;
        amf += middle - start;
    }
    state.counters["json_over_amf"] =
        std::chrono::duration<double>(json) / std::chrono::duration<double>(amf);
}

void BM_EncodeRatio(benchmark::State& state) {
    AmfValue amfBatch = AmfBatch();
    Json jsonBatch = JsonBatch();
    CompareInTurn(
        state, [&] { benchmark::DoNotOptimize(AmfEncoder::Encode(amfBatch)); },
        [&] { benchmark::DoNotOptimize(jsonBatch.dump()); });
}
BENCHMARK(BM_EncodeRatio);

void BM_DecodeRatio(benchmark::State& state) {
    std::string bytes = AmfEncoder::Encode(AmfBatch());
    std::string text = JsonBatch().dump();
    CompareInTurn(
        state, [&] { benchmark::DoNotOptimize(AmfDecoder::Decode(bytes)); },
        [&] { benchmark::DoNotOptimize(Json::parse(text)); });
}
BENCHMARK(BM_DecodeRatio);

}  // namespace
