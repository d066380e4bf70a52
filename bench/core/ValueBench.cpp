#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "../InTurn.h"
#include "framework/core/datatypes/Lang.h"
#include "framework/core/utils/CompatibilityUtil.h"

using namespace tulvane;
using tulvane::bench::InTurn;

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

namespace {

// The least a writer of the value does: every name and text copied out, every number
// and flag as its bytes, in one walk, with no quotes, commas or escapes.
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

// The least a reader of the text does: the same tree of values made again.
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

}  // namespace

static void BM_JsonEncodeServerReply(benchmark::State& state) {
    const Value reply = ServerReply();
    std::size_t bytes = 0;
    InTurn(state).run(
        [&] {
            std::string text = CompatibilityUtil::JSONEncode(reply);
            bytes += text.size();
            benchmark::DoNotOptimize(text);
        },
        [&] {
            std::string out;
            WriteBare(reply, out);
            benchmark::DoNotOptimize(out);
        });
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_JsonEncodeServerReply)->UseManualTime();

static void BM_JsonDecodeServerReply(benchmark::State& state) {
    const Value reply = ServerReply();
    const std::string text = CompatibilityUtil::JSONEncode(reply);
    InTurn(state).run([&] { benchmark::DoNotOptimize(CompatibilityUtil::JSONDecode(text)); },
                      [&] { benchmark::DoNotOptimize(BuildBare(reply)); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonDecodeServerReply)->UseManualTime();

// Bags of up to 15 members are searched in place, larger ones through an index. The
// baseline looks the same keys up in a plain vector of pairs (searched in place) or a
// hash map, whichever the bag's size calls for.
static void BM_BagLookup(benchmark::State& state) {
    constexpr int kLookups = 1000;
    const int size = static_cast<int>(state.range(0));
    Bag bag;
    std::vector<std::string> keys;
    std::vector<std::pair<std::string, int>> pairs;
    std::unordered_map<std::string, int> index;
    for (int i = 0; i < size; ++i) {
        keys.push_back(Key(i));
        bag.set(keys.back(), i);
        pairs.emplace_back(keys.back(), i);
        index.emplace(keys.back(), i);
    }
    InTurn(state).run(
        [&] {
            std::size_t next = 0;
            for (int n = 0; n < kLookups; ++n) {
                benchmark::DoNotOptimize(bag.get(keys[next]));
                next = next + 1 == keys.size() ? 0 : next + 1;
            }
        },
        [&] {
            std::size_t next = 0;
            for (int n = 0; n < kLookups; ++n) {
                const std::string& key = keys[next];
                if (size < 16) {
                    for (const auto& pair : pairs) {
                        if (pair.first == key) {
                            benchmark::DoNotOptimize(pair.second);
                            break;
                        }
                    }
                } else {
                    benchmark::DoNotOptimize(index.find(key)->second);
                }
                next = next + 1 == keys.size() ? 0 : next + 1;
            }
        });
}
BENCHMARK(BM_BagLookup)->Arg(4)->Arg(15)->Arg(16)->Arg(64)->Arg(1024)->UseManualTime();

// Against the shortest round-trip digits as the standard library writes them.
// Member reads the way game code makes them, `record["name"]` on a client record (texts
// short and long, numbers, a flag, a list and a nested bag), every member in turn,
// against the same members read in place in the same order, with no search and no copy.
static void BM_RecordMemberLookup(benchmark::State& state) {
    constexpr int kReads = 1000;
    const Value record = ClientRecord(7);
    const std::vector<std::string> keys = record.asBag()->keys();
    const Bag& bag = *record.asBag();
    InTurn(state).run(
        [&] {
            std::size_t next = 0;
            for (int n = 0; n < kReads; ++n) {
                const Value& member = record[keys[next]];
                benchmark::DoNotOptimize(member.kind());
                next = next + 1 == keys.size() ? 0 : next + 1;
            }
        },
        [&] {
            std::size_t next = 0;
            for (int n = 0; n < kReads; ++n) {
                const Value& member = (bag.begin() + static_cast<std::ptrdiff_t>(next))->second;
                benchmark::DoNotOptimize(member.kind());
                next = next + 1 == bag.size() ? 0 : next + 1;
            }
        });
}
BENCHMARK(BM_RecordMemberLookup)->UseManualTime();

// The same reads against the same search returning the member in place, as reads did
// before they returned copies: what the safe copy costs on top of the search.
static void BM_RecordMemberLookupAgainstInPlaceFind(benchmark::State& state) {
    constexpr int kReads = 1000;
    const Value record = ClientRecord(7);
    const std::vector<std::string> keys = record.asBag()->keys();
    const Bag& bag = *record.asBag();
    InTurn(state).run(
        [&] {
            std::size_t next = 0;
            for (int n = 0; n < kReads; ++n) {
                const Value& member = record[keys[next]];
                benchmark::DoNotOptimize(member.kind());
                next = next + 1 == keys.size() ? 0 : next + 1;
            }
        },
        [&] {
            std::size_t next = 0;
            for (int n = 0; n < kReads; ++n) {
                const Value* member = bag.peek(keys[next]);
                benchmark::DoNotOptimize(member->kind());
                next = next + 1 == keys.size() ? 0 : next + 1;
            }
        });
}
BENCHMARK(BM_RecordMemberLookupAgainstInPlaceFind)->UseManualTime();

static void BM_NumberToText(benchmark::State& state) {
    const std::vector<double> numbers = {0,       1,         42,    -7,     1690000123,
                                         12.5,    0.1,       19.99, 1.5e-7, 1e21,
                                         1.0 / 3, 123456.78, -0.25, 5e-324, 9007199254740992.0};
    InTurn(state).run(
        [&] {
            for (double n : numbers) benchmark::DoNotOptimize(Lang::NumberToText(n));
        },
        [&] {
            for (double n : numbers) {
                char digits[32];
                benchmark::DoNotOptimize(std::to_chars(digits, digits + sizeof digits, n).ptr);
            }
        });
}
BENCHMARK(BM_NumberToText)->UseManualTime();
