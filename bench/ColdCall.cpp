// One cold first call in a fresh process, for the benchmark program, which
// starts this again and again. Either the module the way a host meets it
// (the host's application and window stand; the shared library is loaded
// with dlopen, its constructor runs, then one call: painted, F12, returned)
// or the plain Qt baseline doing the same reads in a plain dialog (the SQL
// driver loaded and connected, the host's window hidden, painted, F12, read
// again, the end total written, the host's window shown), full or light
// (see PlainWindow.h).
//
//   gr_bench_cold ours LIBRARY DECLARATION [-configsmap=FOLDER]
//   gr_bench_cold plain|light QIBASE|QMYSQL DATABASE USER HOST PORT DECLARATION
// The password of the plain MariaDB baseline comes in GR_BENCH_MYSQL_PASSWORD.
// Prints "cold <whole ms> <load ms> <peak KiB>", the peak being the most
// memory the process held resident (VmHWM) when the call had returned.
#include "PlainWindow.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <stdexcept>

namespace {

using namespace bench;

long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

using Export = void (*)(std::int32_t, std::int32_t, std::uintptr_t, const std::int32_t*,
                        std::int32_t*);

// Closes the module's window by F12 once its grid has painted.
class CloseWhenPainted : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            auto* widget = qobject_cast<QWidget*>(watched);
            QWidget* window = widget ? widget->window() : nullptr;
            if (window && window->objectName() == QLatin1String("Frm_Hoofd") &&
                widget->objectName() == QLatin1String("qt_scrollarea_viewport") &&
                widget->parentWidget() &&
                widget->parentWidget()->objectName() == QLatin1String("DBGrid_OntvRente")) {
                m_done = true;
                QTimer::singleShot(0, window, [window] { QTest::keyClick(window, Qt::Key_F12); });
            }
        }
        return false;
    }

private:
    bool m_done = false;
};

int runOurs(const QStringList& args, QWidget& host)
{
    const QByteArray library = args.value(2).toLocal8Bit();
    const int declaration = args.value(3).toInt();
    CloseWhenPainted closer;
    qApp->installEventFilter(&closer);
    const Clock::time_point start = Clock::now();
    void* handle = dlopen(library.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw std::runtime_error(std::string("dlopen: ") + dlerror());
    auto call = reinterpret_cast<Export>(dlsym(handle, "GetGerestitueerde"));
    if (!call)
        throw std::runtime_error("no GetGerestitueerde");
    const double loadMs = millisecondsBetween(start, Clock::now());
    const std::int32_t position[4] = {120, 80, 0, 0};
    std::int32_t result = -1;
    call(1, declaration, static_cast<std::uintptr_t>(host.winId()), position, &result);
    const double wholeMs = millisecondsBetween(start, Clock::now());
    if (result != 1)
        throw std::runtime_error("the call did not hand back the declarant");
    std::printf("cold %.3f %.3f %ld\n", wholeMs, loadMs, peakResidentKiB());
    std::fflush(stdout);
    // The process ends with the library loaded, as a host that exits does.
    return 0;
}

int runPlain(const QStringList& args, QWidget& host)
{
    const Clock::time_point start = Clock::now();
    const QString name = QStringLiteral("plain_cold");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(args.value(2), name);
        db.setDatabaseName(args.value(3));
        db.setUserName(args.value(4));
        if (!args.value(5).isEmpty()) {
            db.setHostName(args.value(5));
            db.setPort(args.value(6).toInt());
            db.setPassword(qEnvironmentVariable("GR_BENCH_MYSQL_PASSWORD"));
        }
        const double loadMs = millisecondsBetween(start, Clock::now());
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        PlainCall call;
        call.declaration = args.value(7).toLongLong();
        call.closeByF12 = true;
        call.kind = args.value(1) == QLatin1String("light") ? PlainKind::Light : PlainKind::Full;
        call.host = &host;
        plainCall(db, call, start);
        db.close();
        const double wholeMs = millisecondsBetween(start, Clock::now());
        std::printf("cold %.3f %.3f %ld\n", wholeMs, loadMs, peakResidentKiB());
    }
    QSqlDatabase::removeDatabase(name);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    quietPlatformRemarks();
    QApplication app(argc, argv);
    // The host's window, shown, as a host has it when it calls.
    QWidget host;
    host.setObjectName(QStringLiteral("HostWindow"));
    host.resize(300, 200);
    host.show();
    QCoreApplication::processEvents();
    try {
        const QStringList args = app.arguments();
        if (args.value(1) == QLatin1String("ours"))
            return runOurs(args, host);
        if (args.value(1) == QLatin1String("plain") || args.value(1) == QLatin1String("light"))
            return runPlain(args, host);
        throw std::runtime_error("usage: gr_bench_cold ours|plain|light ...");
    } catch (const std::exception& e) {
        std::cerr << "gr_bench_cold: " << e.what() << std::endl;
        return 1;
    }
}
