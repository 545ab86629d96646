// Timing and memory figures of the benchmarks: a clock, medians, the heap
// in use (what the allocator has handed out and not got back, which the
// order of the measurements does not change) and the process's resident size.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to);
double median(std::vector<double> values);

// Resident size of this process, in KiB.
std::int64_t residentKiB();
// Bytes of heap in use (mallinfo2: handed out, small and mapped blocks).
std::int64_t heapInUse();

// Drops the offscreen platform's remark on every window shown, which says
// nothing here; every other message goes on as before.
void quietPlatformRemarks();

// The times and memory of one side of a measurement, over its repetitions.
struct Series
{
    std::vector<double> ms;
    std::vector<double> heapKiB; // heap in use after a run minus before it

    // Runs `work` once, adding its time and what it left on the heap.
    template <typename F> void run(F&& work)
    {
        const std::int64_t before = heapInUse();
        const Clock::time_point start = Clock::now();
        work();
        ms.push_back(millisecondsBetween(start, Clock::now()));
        noteHeap(before);
    }
    void noteHeap(std::int64_t before) { heapKiB.push_back(double(heapInUse() - before) / 1024.0); }
};

} // namespace bench
