// SIGTERM and SIGINT as a Qt signal, so that the demo host ends the way its
// window would: the module's window closed with its own close flow, then
// the event loop left. The signals are blocked for the whole process and
// read from a signalfd, because the Firebird client library installs
// handlers of its own for them, which end attachments but not the process.
#pragma once

#include <QObject>

class QSocketNotifier;

// Blocks SIGTERM and SIGINT for the calling thread and every thread started
// after it; call it first in main, before any library starts a thread.
void blockStopSignals();

class StopSignals : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

signals:
    void stopRequested();

private:
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};
