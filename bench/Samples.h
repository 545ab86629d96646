// Timing and memory figures of the benchmarks: a clock, medians, and the
// process's peak resident size, which the kernel lets a process reset.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to);
double median(std::vector<double> values);

// Resident and peak resident size of this process, in KiB.
std::int64_t residentKiB();
std::int64_t peakResidentKiB();
// Starts a new peak at the present resident size (Linux: /proc/self/clear_refs).
void resetPeak();

// The times and memory of one side of a measurement, over its repetitions.
struct Series
{
    std::vector<double> ms;
    std::int64_t peakGrowthKiB = 0; // largest peak above the size at its start

    // Runs `work` once, adding its time and its peak memory growth.
    template <typename F> void run(F&& work)
    {
        resetPeak();
        const std::int64_t before = residentKiB();
        const Clock::time_point start = Clock::now();
        work();
        ms.push_back(millisecondsBetween(start, Clock::now()));
        noteGrowth(peakResidentKiB() - before);
    }
    void noteGrowth(std::int64_t kib)
    {
        if (kib > peakGrowthKiB)
            peakGrowthKiB = kib;
    }
};

} // namespace bench
