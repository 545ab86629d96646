/*
 * Supplies the figures the benchmarks compare. Memory is read from two places: the resident size
 * by key from /proc/self/status, the heap from the allocator's counters. The message filter keeps
 * the handler it replaced in a file-wide pointer and hands on to it what it does not drop.
 */
#include "Samples.h"

#include <QString>
#include <QtGlobal>

#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace bench {
namespace {

std::int64_t statusValueKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            std::istringstream value(line.substr(prefix.size()));
            std::int64_t kib = 0;
            value >> kib;
            return kib;
        }
    }
    return 0;
}

QtMessageHandler g_standardHandler = nullptr;

void dropPlatformRemarks(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    if (g_standardHandler)
        g_standardHandler(type, context, text);
}

} // namespace

void quietPlatformRemarks()
{
    // Call once: a second call would store the filter as its own successor, and the next message
    // would recurse without end.
    g_standardHandler = qInstallMessageHandler(dropPlatformRemarks);
}

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

std::int64_t residentKiB()
{
    return statusValueKiB("VmRSS");
}

std::int64_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return std::int64_t(info.uordblks + info.hblkhd);
}

} // namespace bench
