/*
 * Limits how long a Firebird operation may take, and probes whether a server responds before a
 * connection is attempted. One thread per FirebirdWatch sleeps until arm() gives it a deadline; if
 * disarm() has not come by then, it cancels the operation on the attachment. The two sides share
 * the flags, the handle and the deadline under one mutex, and disarm() tells whether the cancel
 * happened.
 */
#include "db/FirebirdWatch.h"

#include "db/FirebirdInsert.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <ibase.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#if !defined(_WIN32)
#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace db {

struct FirebirdWatch::Impl
{
    std::chrono::seconds limit;
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false;
    bool fired = false;
    bool ending = false;
    isc_db_handle attachment = 0;
    std::chrono::steady_clock::time_point deadline;
    std::thread thread;

    void watch()
    {
        std::unique_lock lock(mutex);
        while (!ending) {
            // Without a deadline the thread sleeps until notified; the loop then tests the flags
            // again, which also covers spurious wake-ups.
            if (!armed) {
                changed.wait(lock);
                continue;
            }
            // The lock is free during the wait, so arm() may have set a later deadline or disarm()
            // cleared the flag just as the old time ran out. Both are therefore tested again
            // before cancelling.
            if (changed.wait_until(lock, deadline) == std::cv_status::timeout && armed &&
                std::chrono::steady_clock::now() >= deadline) {
                // Safe from another thread while the attachment is busy:
                // that is what the call is for.
                cancelFirebirdOperation(&attachment);
                // Set with the mutex held since before the cancel, so disarm() either prevents the
                // cancel or returns true after it.
                fired = true;
                armed = false;
            }
        }
    }
};

FirebirdWatch::FirebirdWatch(int seconds) : m_impl(std::make_unique<Impl>())
{
    // Must precede the thread's start; the limit is set once and not changed later.
    m_impl->limit = std::chrono::seconds(seconds);
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->watch(); });
}

FirebirdWatch::~FirebirdWatch()
{
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->ending = true;
    }
    m_impl->changed.notify_one();
    // The thread uses a bare pointer to Impl, so it has to end before the members are destroyed.
    m_impl->thread.join();
}

void FirebirdWatch::arm(const QSqlDatabase& database)
{
    isc_db_handle attachment = 0;
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (handle.isValid() && handle.metaType().sizeOf() == int(sizeof(isc_db_handle)))
        std::memcpy(&attachment, handle.constData(), sizeof(isc_db_handle));
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->attachment = attachment;
        // Without a usable handle nothing is armed, but the result of the previous round is still
        // cleared.
        m_impl->armed = attachment != 0;
        m_impl->fired = false;
        m_impl->deadline = std::chrono::steady_clock::now() + m_impl->limit;
    }
    // Wakes the thread to take over the new deadline. With a limit of 30 seconds, arming at 0 and
    // again at 10 moves the cancel from 30 to 40.
    m_impl->changed.notify_one();
}

bool FirebirdWatch::disarm()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->armed = false;
    return m_impl->fired;
}

// False only when a connection was accepted but nothing came back within `seconds`. Other failures
// give true, leaving the real attach to report them.
bool firebirdServerAnswers(const QString& host, int port, int seconds)
{
#if defined(_WIN32)
    (void)host;
    (void)port;
    (void)seconds;
    return true;
#else
    if (host.isEmpty())
        return true;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray service = QByteArray::number(port > 0 ? port : 3050);
    if (getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found) != 0)
        return true; // the attach reports the name it cannot find
    bool answers = true;
    const int fd = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    if (fd >= 0) {
        // The connect itself: nothing listening is refused at once, and
        // the attach reports that. A server that stopped takes the
        // connection (the system does) but never closes it.
        if (::connect(fd, found->ai_addr, found->ai_addrlen) == 0) {
            // op_disconnect, in the protocol's network order: a server that
            // runs closes the connection at once.
            const unsigned char disconnect[4] = {0, 0, 0, 6};
            if (::send(fd, disconnect, sizeof disconnect, MSG_NOSIGNAL) == 4) {
                pollfd p{fd, POLLIN, 0};
                // A connection closed by the server counts as readable, so poll returns at once; 0
                // means the time ran out.
                answers = ::poll(&p, 1, seconds * 1000) > 0;
            }
        }
        ::close(fd);
    }
    freeaddrinfo(found);
    return answers;
#endif
}

} // namespace db
