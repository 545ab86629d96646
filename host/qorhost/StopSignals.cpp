/*
 * Blocked signals stay pending until the signalfd delivers them to a socket notifier, which emits
 * stopRequested from the event loop. Blocking and reading must cover the same signals, so both
 * take their set from stopSet.
 */
#include "StopSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t stopSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

void blockStopSignals()
{
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    const sigset_t set = stopSet();
    m_fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        signalfd_siginfo info;
        bool any = false;
        // Drains the non-blocking descriptor, so signals that piled up give one stopRequested.
        while (read(m_fd, &info, sizeof info) == ssize_t(sizeof info))
            any = true;
        if (any)
            emit stopRequested();
    });
}

StopSignals::~StopSignals()
{
    // The notifier goes before the descriptor it watches is closed.
    delete m_notifier;
    if (m_fd >= 0)
        close(m_fd);
}
