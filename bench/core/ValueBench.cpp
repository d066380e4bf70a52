#include <benchmark/benchmark.h>

#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/datatypes/Lang.h"
#include "framework/core/utils/CompatibilityUtil.h"

using namespace tulvane;

namespace {

constexpr int kReplyRecords = 200;

// One entry of a batch reply: a client record with the usual mix of ids, counters,
// fractional amounts, texts that need escaping, flags, a list and a nested bag.
Value ClientRecord(int i) {
    return Value::BagOf({
        {"id", "client_" + std::to_string(i)},
        {"uid", 100000000 + i},
        {"type", i % 3 == 0 ? "bride" : "groom"},
        {"level", i % 40},
        {"xp", i * 12.5},
        {"name", "Ana \"Belle\" O'Neil #" + std::to_string(i)},
        {"isNew", i % 7 == 0},
        {"items", Value::ListOf({i, i + 1, i + 2, i + 3})},
        {"meta", Value::BagOf({{"lastVisit", 1690000000 + i * 60},
                               {"notes", "Likes peonies.\nBudget: tight"},
                               {"rating", 0.1 * (i % 10)}})},
    });
}

Value ServerReply() {
    Value records = Value::NewList();
    for (int i = 0; i < kReplyRecords; ++i) records.push(ClientRecord(i));
    return Value::BagOf({{"serverTime", 1690000123.25},
                         {"result", Value::ListOf({Value::BagOf({{"data", records}})})}});
}

std::string Key(int i) {
    return "field" + std::to_string(i);
}

// The program runs worker threads, after which every shared count is changed atomically;
// a process that never started one would time cheaper copies than the program makes.
const bool kThreadStarted = [] {
    std::thread([] {}).join();
    return true;
}();

}  // namespace

static void BM_JsonEncodeServerReply(benchmark::State& state) {
    const Value reply = ServerReply();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = CompatibilityUtil::JSONEncode(reply);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_JsonEncodeServerReply);

static void BM_JsonDecodeServerReply(benchmark::State& state) {
    const std::string text = CompatibilityUtil::JSONEncode(ServerReply());
    for (auto _ : state) benchmark::DoNotOptimize(CompatibilityUtil::JSONDecode(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonDecodeServerReply);

// Bags of up to 15 members are searched in place, larger ones through an index.
static void BM_BagLookup(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Bag bag;
    std::vector<std::string> keys;
    for (int i = 0; i < size; ++i) {
        keys.push_back(Key(i));
        bag.set(keys.back(), i);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bag.get(keys[next]));
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_BagLookup)->Arg(4)->Arg(15)->Arg(16)->Arg(64)->Arg(1024);

// Member reads the way game code makes them, `record["name"]` on a client record (texts
// short and long, numbers, a flag, a list and a nested bag), every member in turn.
static void BM_RecordMemberLookup(benchmark::State& state) {
    const Value record = ClientRecord(7);
    const std::vector<std::string> keys = record.asBag()->keys();
    std::size_t next = 0;
    for (auto _ : state) {
        const Value& member = record[keys[next]];
        benchmark::DoNotOptimize(member.kind());
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_RecordMemberLookup);

// Baseline of the lookup: the same members read in place in the same order, with no
// search and no copy.
static void BM_RecordMemberBareRead(benchmark::State& state) {
    const Value record = ClientRecord(7);
    const Bag& bag = *record.asBag();
    std::size_t next = 0;
    for (auto _ : state) {
        const Value& member = (bag.begin() + static_cast<std::ptrdiff_t>(next))->second;
        benchmark::DoNotOptimize(member.kind());
        next = next + 1 == bag.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_RecordMemberBareRead);

// A text member read as a text, the commonest read of a reply or record field.
static void BM_RecordTextRead(benchmark::State& state) {
    const Value record = ClientRecord(7);
    const std::string keys[] = {"id", "type", "name"};
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(record[keys[next]].asText().size());
        next = next + 1 == std::size(keys) ? 0 : next + 1;
    }
}
BENCHMARK(BM_RecordTextRead);

static void BM_NumberToText(benchmark::State& state) {
    const std::vector<double> numbers = {0,       1,         42,    -7,     1690000123,
                                         12.5,    0.1,       19.99, 1.5e-7, 1e21,
                                         1.0 / 3, 123456.78, -0.25, 5e-324, 9007199254740992.0};
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Lang::NumberToText(numbers[next]));
        next = next + 1 == numbers.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_NumberToText);
