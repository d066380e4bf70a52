#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace tulvane::bench {

// Times the measured work and its baseline in turn, both in every iteration, so that
// whatever else the machine is doing weighs on the two alike; which of them goes first
// alternates, so that neither always finds the caches warmed by the other. The
// benchmark's own time is that of the measured work (register it with
// UseManualTime()). The counters give the baseline's mean time and, as "ratio", the
// median over the iterations of measured time over baseline time: a burst of other
// work on the machine spoils one iteration, not the figure. The untimed preparation
// runs once per iteration, before both; or each has its own, run right before it (so
// that neither finds what the other's preparation left in the caches).
class InTurn {
public:
    using Clock = std::chrono::steady_clock;

    explicit InTurn(benchmark::State& state) : state_(state) {}

    template <class Prepare, class Measured, class Baseline>
    void run(Prepare prepare, Measured measured, Baseline baseline) {
        bool measuredFirst = true;
        for (auto _ : state_) {
            prepare();
            double work = 0, bare = 0;
            if (measuredFirst) {
                work = Timed(measured);
                bare = Timed(baseline);
            } else {
                bare = Timed(baseline);
                work = Timed(measured);
            }
            measuredFirst = !measuredFirst;
            add(work, bare);
        }
        report();
    }

    template <class PrepareMeasured, class Measured, class PrepareBaseline, class Baseline>
    void run(PrepareMeasured prepareMeasured, Measured measured, PrepareBaseline prepareBaseline,
             Baseline baseline) {
        bool measuredFirst = true;
        for (auto _ : state_) {
            double work = 0, bare = 0;
            if (measuredFirst) {
                prepareMeasured();
                work = Timed(measured);
                prepareBaseline();
                bare = Timed(baseline);
            } else {
                prepareBaseline();
                bare = Timed(baseline);
                prepareMeasured();
                work = Timed(measured);
            }
            measuredFirst = !measuredFirst;
            add(work, bare);
        }
        report();
    }

    template <class Measured, class Baseline>
    void run(Measured measured, Baseline baseline) {
        run([] {}, measured, baseline);
    }

private:
    template <class Work>
    static double Timed(Work& work) {
        const auto start = Clock::now();
        work();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    void add(double work, double bare) {
        baselineTotal_ += bare;
        if (bare > 0) ratios_.push_back(work / bare);
        state_.SetIterationTime(work);
    }

    void report() {
        if (state_.iterations() == 0 || ratios_.empty()) return;
        state_.counters["baseline_us"] =
            baselineTotal_ / static_cast<double>(state_.iterations()) * 1e6;
        const auto middle = ratios_.begin() + static_cast<std::ptrdiff_t>(ratios_.size() / 2);
        std::nth_element(ratios_.begin(), middle, ratios_.end());
        state_.counters["ratio"] = *middle;
    }

    benchmark::State& state_;
    double baselineTotal_ = 0;
    std::vector<double> ratios_;
};

}  // namespace tulvane::bench
