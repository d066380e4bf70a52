#include <benchmark/benchmark.h>

#include "framework/core/utils/CompatibilityUtil.h"

using namespace tulvane;

static void BM_JsonEncodeRecord(benchmark::State& state) {
    Value record = Value::BagOf({{"id", 12345}, {"level", 7}, {"name", "Ada"}, {"xp", 0.25}});
    for (auto _ : state) benchmark::DoNotOptimize(CompatibilityUtil::JSONEncode(record));
}
BENCHMARK(BM_JsonEncodeRecord);
