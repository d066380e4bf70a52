#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace tulvane::bench {

// Times the measured work and its baseline in turn, both in every iteration, so that
// whatever else the machine is doing weighs on the two alike; which of them goes first
// alternates, so that neither always finds the caches warmed by the other. The
// benchmark's own time is that of the measured work (register it with
// UseManualTime()); the counters give the baseline's mean time and the ratio of the two
// totals. The untimed preparation runs once per iteration, before both.
class InTurn {
public:
    using Clock = std::chrono::steady_clock;

    explicit InTurn(benchmark::State& state) : state_(state) {}

    template <class Prepare, class Measured, class Baseline>
    void run(Prepare prepare, Measured measured, Baseline baseline) {
        bool measuredFirst = true;
        for (auto _ : state_) {
            prepare();
            Clock::duration work{};
            if (measuredFirst) {
                work = Timed(measured);
                baseline_ += Timed(baseline);
            } else {
                baseline_ += Timed(baseline);
                work = Timed(measured);
            }
            measuredFirst = !measuredFirst;
            measured_ += work;
            state_.SetIterationTime(std::chrono::duration<double>(work).count());
        }
        report();
    }

    template <class Measured, class Baseline>
    void run(Measured measured, Baseline baseline) {
        run([] {}, measured, baseline);
    }

private:
    template <class Work>
    static Clock::duration Timed(Work& work) {
        const auto start = Clock::now();
        work();
        return Clock::now() - start;
    }

    void report() {
        const double iterations = static_cast<double>(state_.iterations());
        if (iterations == 0) return;
        const double baseline = std::chrono::duration<double>(baseline_).count();
        const double measured = std::chrono::duration<double>(measured_).count();
        state_.counters["baseline_us"] = baseline / iterations * 1e6;
        state_.counters["ratio"] = baseline > 0 ? measured / baseline : 0;
    }

    benchmark::State& state_;
    Clock::duration measured_{};
    Clock::duration baseline_{};
};

}  // namespace tulvane::bench
