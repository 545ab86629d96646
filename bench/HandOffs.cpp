#include "HandOffs.h"

#include <QThreadPool>

#include <dlfcn.h>

#include <atomic>
#include <functional>
#include <utility>

namespace bench {
namespace {

std::atomic<long> g_handOffs{0};

} // namespace

long handOffs()
{
    return g_handOffs.load();
}

} // namespace bench

// Counted on the way: this definition in the program comes before the one
// in Qt Core for every call that Qt's GUI library makes through its import
// (the program's symbol is exported because that library refers to it),
// and hands each call on to Qt Core's own. Calls inside Qt Core itself are
// bound there and not counted.
void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    using Start = void (*)(QThreadPool*, std::function<void()>, int);
    static const Start qtCoreStart =
        reinterpret_cast<Start>(dlsym(RTLD_NEXT, "_ZN11QThreadPool5startESt8functionIFvvEEi"));
    ++bench::g_handOffs;
    qtCoreStart(this, std::move(functionToRun), priority);
}
