// The benchmarks of the module, each measured beside a baseline of plain Qt
// in the same run, alternating, on Firebird embedded and MariaDB, at several
// database sizes. The figures are printed, never checked.
//
// The baselines are what a Qt programmer writes for the same job (see
// PlainWindow.h): a QDialog with the module's kinds and number of controls
// and a QTableView over a QSqlTableModel, shown until painted (the host's
// window hidden meanwhile), closed by F12 with the lines and totals read
// again and the end total written; a line inserted into that model and
// submitted; the four totals statements prepared once and run again; a
// fresh process that connects and shows that dialog. Where the window's
// controls matter, a light dialog (a table view and six line edits) is
// measured too, in a column of its own.
//
//   gr_bench --cache DIR [--sizes 1000,100000,1000000] [--engines firebird,mariadb]
//            [--repeat N]   (N runs of each side; the in-window figures 2N+1)
//            [--only cold,open,window,long,other,calls,load,scale]   (groups of rows; default all)
//            [--declarations 100000,1000000]   (the scale rows: one declaration of that many
//                                               lines; 0 for none)
// MariaDB is reached through GR_BENCH_MYSQL_HOST, _PORT, _USER and _PASSWORD
// (scripts/bench starts the server and sets them).
#include "BenchDatabase.h"
#include "HandOffs.h"
#include "ModuleSession.h"
#include "PlainWindow.h"
#include "Samples.h"

#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "data/Totals.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>

using namespace bench;

namespace {

struct Options
{
    QString cacheDir;
    QList<qint64> sizes{1000, 100000, 1000000};
    QList<qint64> declarations{100000, 1000000};
    QList<Engine> engines{Engine::Firebird, Engine::MariaDB};
    // Runs of each side. parse() raises it to at least 1; runEngine() halves it for the slow
    // groups, with a floor of 3 or 5, and doubles it plus one for the in-window and load figures:
    // 41 gives 20 and 83.
    int repeat = 41;
    QStringList only; // groups to run (see wanted()); empty: all
    MySqlServer mysql;

    bool wanted(const char* group) const
    {
        return only.isEmpty() || only.contains(QLatin1String(group));
    }
};

// One line of the table: a measurement with its baseline.
struct Result
{
    QString measurement;
    Engine engine;
    qint64 size;
    Series ours;
    Series baseline;
    double target; // largest ratio aimed at; 0: none
    QString note;
    Series light{}; // the light plain window, where measured
};

// Each measurement appends its finished row here and printTable() reads them all at the end. An
// exception on the way skips that call, so the rows gathered so far are then not printed.
std::vector<Result> g_results;
QStringList g_messages;
// Written by callOurs() from the open window and read by callPlain(), so that both sides paint the
// same area. The value here holds only until the first call of the module.
QSize g_windowSize{784, 525}; // the module's window, for the plain one

void log(const QString& text)
{
    std::cerr << text.toStdString() << std::endl;
}

// Runs `ours` and `baseline` `repeat` times each, alternating which goes
// first, so that a drift of the machine touches both alike.
void inTurn(int repeat, const std::function<void()>& runOurs,
            const std::function<void()>& runBaseline)
{
    // With repeat 3 the order is ours, plain, plain, ours, ours, plain. The very first run is
    // ours, which several callers use to fill figures before the plain side runs.
    for (int i = 0; i < repeat; ++i) {
        if (i % 2 == 0) {
            runOurs();
            runBaseline();
        } else {
            runBaseline();
            runOurs();
        }
    }
}

// The same, each run timed as a whole.
void alternate(int repeat, Series& ours, Series& baseline, const std::function<void()>& runOurs,
               const std::function<void()>& runBaseline)
{
    // Series::run() puts the clock and the heap reading around the whole function, so whatever the
    // two functions do, binding values and building strings included, counts as time. Measurements
    // that need a time from the middle of a call use inTurn() and addPainted() instead.
    inTurn(
        repeat, [&] { ours.run(runOurs); }, [&] { baseline.run(runBaseline); });
}

QSqlQuery prepared(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    // Has to be set before the query is prepared and run. The rows can then be read once from
    // first to last, and Qt need not keep those already passed.
    query.setForwardOnly(true);
    // The statement goes into the exception with the driver's message, since main() prints nothing
    // but the exception's text.
    if (!query.prepare(sql))
        throw std::runtime_error(
            (sql + QStringLiteral("\n") + query.lastError().text()).toStdString());
    return query;
}

void exec(QSqlQuery& query)
{
    if (!query.exec())
        throw std::runtime_error(
            (query.lastQuery() + QStringLiteral("\n") + query.lastError().text()).toStdString());
}

// ---- one call of the module, and one of the plain window

struct OursTimes
{
    double paintedMs = 0;  // export called until the grid painted
    double returnedMs = 0; // until the export returned
    double heapKiB = 0;    // heap in use after the call minus before
    int rows = 0;
    int widgets = 0;   // the window's, itself included
    long handOffs = 0; // work handed to Qt's thread pool during the call
    // The host's event loop after the call before (what it did for this
    // call: the window built ahead, the closed one given back).
    double builtAheadMs = 0;
};

// Calls the export; the window is closed once the grid has painted (and,
// with `scroll`, painted again at its last line): directly, or by F12.
OursTimes callOurs(ModuleSession& session, int declarant, int declaration, bool scroll, bool f12,
                   const ModuleSession::Script& whileOpen = {})
{
    OursTimes t;
    t.builtAheadMs = session.lastHostLoopMs();
    std::unique_ptr<PaintWatch> watch;
    const std::int64_t heapBefore = heapInUse();
    const long handOffsBefore = handOffs();
    const Clock::time_point start = Clock::now();
    std::optional<double> painted;
    session.call(
        declarant, declaration,
        [&](ui::TFrm_Hoofd& w) {
            watch = std::make_unique<PaintWatch>(w.DBGrid_OntvRente->viewport());
        },
        [&](ui::TFrm_Hoofd& w) {
            watch->wait();
            if (scroll) {
                watch->reset();
                w.DBGrid_OntvRente->scrollToBottom();
                // Painted at the end whether or not the scroll itself asked for it.
                w.DBGrid_OntvRente->viewport()->update();
                watch->wait();
            }
            painted = millisecondsBetween(start, Clock::now());
            t.rows = w.DBGrid_OntvRente->model()->rowCount();
            t.widgets = int(w.findChildren<QWidget*>().size()) + 1;
            g_windowSize = w.size();
            if (whileOpen)
                whileOpen(w);
        },
        f12 ? ModuleSession::Close::ByF12 : ModuleSession::Close::Directly);
    t.returnedMs = millisecondsBetween(start, Clock::now());
    t.handOffs = handOffs() - handOffsBefore;
    t.heapKiB = double(heapInUse() - heapBefore) / 1024.0;
    if (!painted)
        throw std::runtime_error("the module's window did not open");
    t.paintedMs = *painted;
    return t;
}

// The plain window on a fresh connection, as each call of the module opens
// one; `returned` is the time until the connection is closed again.
PlainTimes callPlain(const BenchDatabase& db, const ModuleSession& session, int declarant,
                     int declaration, bool scroll, bool f12, double* returnedMs = nullptr,
                     PlainKind kind = PlainKind::Full)
{
    const QString name = QStringLiteral("bench_baseline_call");
    PlainTimes t;
    const long handOffsBefore = handOffs();
    const Clock::time_point start = Clock::now();
    {
        QSqlDatabase c = db.open(name);
        PlainCall call;
        call.declarant = declarant;
        call.declaration = declaration;
        call.scrollToBottom = scroll;
        call.closeByF12 = f12;
        call.size = g_windowSize;
        call.kind = kind;
        call.host = session.host();
        t = plainCall(c, call, start);
        c.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (returnedMs)
        *returnedMs = millisecondsBetween(start, Clock::now());
    t.handOffs = handOffs() - handOffsBefore;
    return t;
}

// For runs whose time was taken inside the call and not by Series::run(). Time and heap are added
// together, so that both medians are over the same number of runs.
void addPainted(Series& s, double ms, double heapKiB)
{
    s.ms.push_back(ms);
    s.heapKiB.push_back(heapKiB);
}

// ---- the measurements

// Opening until painted, and the whole call (opening, F12, what the call
// does after the window closed) beside the plain window doing the same.
// Both sides count building their window: the plain one inside its span,
// ours in the host's event loop after the call before (where the next
// call's window is built ahead and the closed one given back).
void measureOpenAndWholeCall(const BenchDatabase& db, ModuleSession& session, int repeat)
{
    Result open{QStringLiteral("open"), db.engine(), db.lines(), {}, {}, 1.2, {}};
    Result whole{QStringLiteral("whole call"), db.engine(), db.lines(), {}, {}, 1.2, {}};
    std::vector<double> builtAhead;
    std::vector<double> closing;
    int oursWidgets = 0;
    int plainWidgets = 0;
    int lightWidgets = 0;
    std::vector<double> oursHandOffs;
    std::vector<double> plainHandOffs;
    std::vector<double> lightHandOffs;
    auto plainSide = [&](PlainKind kind, Series& openSeries, Series& wholeSeries) {
        const std::int64_t before = heapInUse();
        const PlainTimes p =
            callPlain(db, session, 1, BenchDatabase::kMeasured, false, false, nullptr, kind);
        addPainted(openSeries, p.paintedMs, double(heapInUse() - before) / 1024.0);
        (kind == PlainKind::Full ? plainWidgets : lightWidgets) = p.widgets;
        double returned = 0;
        const std::int64_t before2 = heapInUse();
        const PlainTimes w =
            callPlain(db, session, 1, BenchDatabase::kMeasured, false, true, &returned, kind);
        (kind == PlainKind::Full ? plainHandOffs : lightHandOffs).push_back(double(w.handOffs));
        addPainted(wholeSeries, returned, double(heapInUse() - before2) / 1024.0);
    };
    inTurn(
        repeat,
        [&] {
            const OursTimes o = callOurs(session, 1, BenchDatabase::kMeasured, false, false);
            addPainted(open.ours, o.builtAheadMs + o.paintedMs, o.heapKiB);
            oursWidgets = o.widgets;
            const OursTimes w = callOurs(session, 1, BenchDatabase::kMeasured, false, true);
            addPainted(whole.ours, w.builtAheadMs + w.returnedMs, w.heapKiB);
            builtAhead.push_back(w.builtAheadMs);
            oursHandOffs.push_back(double(w.handOffs));
            closing.push_back(w.returnedMs - w.paintedMs);
        },
        [&] {
            plainSide(PlainKind::Full, open.baseline, whole.baseline);
            plainSide(PlainKind::Light, open.light, whole.light);
        });
    open.note = QStringLiteral("widgets ours %1, plain %2, light %3; ours: window built ahead "
                               "%4 ms")
                    .arg(oursWidgets)
                    .arg(plainWidgets)
                    .arg(lightWidgets)
                    .arg(median(builtAhead), 0, 'f', 3);
    whole.note = QStringLiteral("ours: window built ahead %1 ms, F12 until returned %2 ms; "
                                "thread-pool hand-offs per call ours %3, plain %4, light %5")
                     .arg(median(builtAhead), 0, 'f', 3)
                     .arg(median(closing), 0, 'f', 3)
                     .arg(median(oursHandOffs), 0, 'f', 0)
                     .arg(median(plainHandOffs), 0, 'f', 0)
                     .arg(median(lightHandOffs), 0, 'f', 0);
    g_results.push_back(std::move(open));
    g_results.push_back(std::move(whole));
}

void measureLongList(const BenchDatabase& db, ModuleSession& session, int repeat)
{
    const bool one = db.isOneDeclaration();
    log(QStringLiteral("  long list"));
    Result r{one ? QStringLiteral("one-decl list") : QStringLiteral("long list"),
             db.engine(),
             one ? db.longListLines() : db.lines(),
             {},
             {},
             one ? 1.5 : 1.2,
             {}};
    int oursRows = 0;
    int plainRows = 0;
    inTurn(
        repeat,
        [&] {
            const OursTimes o = callOurs(session, 1, BenchDatabase::kLongList, true, false);
            addPainted(r.ours, o.builtAheadMs + o.paintedMs, o.heapKiB);
            oursRows = o.rows;
        },
        [&] {
            const std::int64_t before = heapInUse();
            const PlainTimes p = callPlain(db, session, 1, BenchDatabase::kLongList, true, false);
            addPainted(r.baseline, p.paintedMs, double(heapInUse() - before) / 1024.0);
            plainRows = p.rows;
        });
    r.note = QStringLiteral("scrolled to the end and painted; rows %1 / %2")
                 .arg(oursRows)
                 .arg(plainRows);
    g_results.push_back(std::move(r));
    if (!one)
        return;
    // The F12 close of that long list on its own: from the painted window
    // until the call returned (ours: the close's refresh reads every line
    // again, then the totals and the end total) against the plain window's
    // F12 until its connection is closed (the model's select reads every
    // line again, then the same totals and end total).
    log(QStringLiteral("  one-decl close"));
    Result c{QStringLiteral("one-decl close"), db.engine(), db.longListLines(), {}, {}, 1.5, {}};
    inTurn(
        repeat,
        [&] {
            const OursTimes o = callOurs(session, 1, BenchDatabase::kLongList, false, true);
            addPainted(c.ours, o.returnedMs - o.paintedMs, o.heapKiB);
        },
        [&] {
            double returned = 0;
            const PlainTimes p =
                callPlain(db, session, 1, BenchDatabase::kLongList, false, true, &returned);
            addPainted(c.baseline, returned - p.paintedMs, 0.0);
        });
    c.note = QStringLiteral("F12 on the painted window until returned (every line read again)");
    g_results.push_back(std::move(c));
}

// The partner's empty list of a declaration whose belastingplichtige has
// 50,000 lines, beside the plain window, and beside ours opening the
// partner of the measured declaration (50 lines each): what the other
// declarant's lines add.
void measureOtherDeclarant(const BenchDatabase& db, ModuleSession& session, int repeat)
{
    log(QStringLiteral("  other declarant"));
    Result r{QStringLiteral("other declarant"), db.engine(), db.lines(), {}, {}, 1.2, {}};
    std::vector<double> measured;
    inTurn(
        repeat,
        [&] {
            const OursTimes o = callOurs(session, 2, BenchDatabase::kOtherDeclarant, false, false);
            addPainted(r.ours, o.builtAheadMs + o.paintedMs, o.heapKiB);
            const OursTimes m = callOurs(session, 2, BenchDatabase::kMeasured, false, false);
            measured.push_back(m.builtAheadMs + m.paintedMs);
        },
        [&] {
            const std::int64_t before = heapInUse();
            const PlainTimes p =
                callPlain(db, session, 2, BenchDatabase::kOtherDeclarant, false, false);
            addPainted(r.baseline, p.paintedMs, double(heapInUse() - before) / 1024.0);
        });
    r.note = QStringLiteral("partner's empty list beside 50000 lines; ours, partner of the "
                            "measured declaration: %1 ms")
                 .arg(median(measured), 0, 'f', 3);
    g_results.push_back(std::move(r));
}

// The four totals statements, as the module runs them, on its open window;
// the baseline prepares them once and runs them again, and reads the totals
// row again to show it, as the module does. That SELECT is prepared once on
// MariaDB only: a prepared SELECT of Qt's Firebird driver keeps the snapshot
// of the transaction it first ran in, and read again it would show totals
// as they stood then, so there the programmer prepares it each time.
void recomputeAlternately(Result& r, QSqlDatabase& plain, PlainWindow& window, int declaration,
                          int repeat)
{
    std::vector<QSqlQuery> updates;
    auto runUpdate = [&](QSqlQuery& q) {
        q.bindValue(QStringLiteral(":IDD"), qint64(declaration));
        q.bindValue(QStringLiteral(":IDNR"), QStringLiteral("1"));
        exec(q);
    };
    // Each run once as soon as it is prepared: Qt's Firebird driver prepares
    // in a transaction of the statement's own that only its first run
    // commits, and an UPDATE in a transaction older than the last change of
    // the row would conflict with it.
    for (int c = 1; c <= 4; ++c) {
        updates.push_back(prepared(
            plain,
            data::totalsStatement(QStringLiteral(" TotOntvangen "), c).join(QLatin1Char('\n'))));
        runUpdate(updates.back());
    }
    const QString totalsSql =
        QStringLiteral("SELECT NR, ID, T_CAT1, T_CAT2, T_CAT3, T_CAT4, "
                       "ONTVANGEN, AANGEVER FROM TotOntvangen WHERE ID = :ID");
    const bool keepSelect = plain.driverName() != QLatin1String("QIBASE");
    std::optional<QSqlQuery> keptTotals;
    if (keepSelect)
        keptTotals.emplace(prepared(plain, totalsSql));
    alternate(
        repeat, r.ours, r.baseline,
        [&] {
            data::GeenWijzigingen = false;
            data::BerekenTotalen();
        },
        [&] {
            // The progress shown as the module shows it: at the start, after
            // each statement and back at the end.
            window.showProgress(0, int(updates.size()));
            for (std::size_t i = 0; i < updates.size(); ++i) {
                runUpdate(updates[i]);
                window.showProgress(int(i) + 1);
            }
            std::optional<QSqlQuery> fresh;
            if (!keepSelect)
                fresh.emplace(prepared(plain, totalsSql));
            QSqlQuery& totals = keepSelect ? *keptTotals : *fresh;
            totals.bindValue(QStringLiteral(":ID"), qint64(declaration));
            exec(totals);
            while (totals.next()) {
            }
            totals.finish();
            window.showProgress(0);
        });
}

void measureInWindow(const BenchDatabase& db, ModuleSession& session, int repeat)
{
    Result post{QStringLiteral("post a line"), db.engine(), db.lines(), {}, {}, 1.2, {}};
    Result recompute{QStringLiteral("recompute"), db.engine(), db.lines(), {}, {}, 1.2, {}};
    session.call(
        1, BenchDatabase::kMeasured, [](ui::TFrm_Hoofd&) {},
        [&](ui::TFrm_Hoofd&) {
            data::TDataModule1& dm = *data::DataModule1;
            const QString name = QStringLiteral("bench_plain");
            {
                QSqlDatabase plain = db.open(name);
                int serial = 0;
                // Where a line's time goes: the new row in the grid, then the insert.
                std::vector<double> appendAndFill;
                std::vector<double> posting;
                {
                    // The plain window's lines of the partner, so that the
                    // two sides add to lists of the same length.
                    PlainCall call;
                    call.declarant = 2;
                    call.declaration = BenchDatabase::kMeasured;
                    call.size = g_windowSize;
                    PlainWindow window(plain, call);
                    alternate(
                        repeat, post.ours, post.baseline,
                        [&] {
                            const Clock::time_point start = Clock::now();
                            dm.Tbl_Ontv->append();
                            dm.Tbl_OntvCAT->setValue(QStringLiteral("2"));
                            dm.Tbl_OntvOMSCHRIJVING->setValue(
                                QStringLiteral("Bench %1").arg(++serial));
                            dm.Tbl_OntvBEDRAG->setValue(QVariant(qint64(10)));
                            const Clock::time_point filled = Clock::now();
                            dm.Tbl_Ontv->post();
                            appendAndFill.push_back(millisecondsBetween(start, filled));
                            posting.push_back(millisecondsBetween(filled, Clock::now()));
                        },
                        [&] { window.postLine(QStringLiteral("Plain %1").arg(++serial)); });
                    recomputeAlternately(recompute, plain, window, BenchDatabase::kMeasured,
                                         repeat);
                }
                post.note = QStringLiteral("append and fill %1 ms, post %2 ms; plain: a row of "
                                           "a QSqlTableModel in a view, inserted and submitted")
                                .arg(median(appendAndFill), 0, 'f', 3)
                                .arg(median(posting), 0, 'f', 3);
                recompute.note = QStringLiteral(
                    "100 lines in the declaration; plain: prepared once, progress shown alike");
                plain.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    g_results.push_back(std::move(post));
    g_results.push_back(std::move(recompute));
}

void measureLargeRecompute(const BenchDatabase& db, ModuleSession& session, int repeat)
{
    Result r{QStringLiteral("recompute 10^4"), db.engine(), db.lines(), {}, {}, 1.2, {}};
    session.call(
        1, BenchDatabase::kLongList, [](ui::TFrm_Hoofd&) {},
        [&](ui::TFrm_Hoofd&) {
            const QString name = QStringLiteral("bench_plain");
            {
                QSqlDatabase plain = db.open(name);
                {
                    // For its progress bar: the partner's empty list.
                    PlainCall call;
                    call.declarant = 2;
                    call.declaration = BenchDatabase::kLongList;
                    call.size = g_windowSize;
                    PlainWindow window(plain, call);
                    recomputeAlternately(r, plain, window, BenchDatabase::kLongList, repeat);
                }
                plain.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    r.note = QStringLiteral("10000 lines in the declaration");
    g_results.push_back(std::move(r));
}

// 100 calls in one freshly loaded library: opening at calls 81-100 beside
// calls 2-21, the heap in use and the widgets each call leaves.
void measureHundredCalls(const BenchDatabase& db, const Options& o)
{
    Result r{QStringLiteral("100 calls"), db.engine(), db.lines(), {}, {}, 1.1, {}};
    // A session of its own, so that call 1 is the first one after a load. The session used by the
    // other measurements has already gone when runEngine() comes here.
    ModuleSession session(o.cacheDir + QStringLiteral("/work"), db.connectionSection());
    session.load();
    std::vector<std::int64_t> heap;
    std::vector<qsizetype> widgets;
    std::vector<double> ms;
    for (int call = 1; call <= 100; ++call) {
        // Call n lands at index n - 1 in all three vectors. The heap and the widgets are read
        // after the call has returned, so they show what stays behind and not what an open window
        // needs.
        ms.push_back(callOurs(session, 1, BenchDatabase::kMeasured, false, true).paintedMs);
        heap.push_back(heapInUse());
        widgets.push_back(QApplication::allWidgets().size());
    }
    // Indexes 80 to 99 are calls 81-100, and indexes 1 to 20 are calls 2-21. Call 1 is left out
    // because it pays for what is set up once. Here the baseline is the module itself, earlier in
    // the same process.
    r.ours.ms.assign(ms.begin() + 80, ms.end());
    r.baseline.ms.assign(ms.begin() + 1, ms.begin() + 21);
    // From after call 1 to after call 100 is 99 calls. A growth of 1,013,760 bytes gives 1,013,760
    // / 99 / 1024 = 10 KiB a call.
    const double heapPerCall = double(heap[99] - heap[0]) / 99.0 / 1024.0;
    // A single value, so the median printed for it is the value itself. The baseline gets no heap
    // figures, and median() turns the empty list into 0.
    r.ours.heapKiB = {heapPerCall};
    r.note = QStringLiteral("calls 81-100 / calls 2-21; after call 1: heap %1 KiB/call, "
                            "widgets %2/call, calls 51-100 heap %3 KiB/call")
                 .arg(heapPerCall, 0, 'f', 1)
                 .arg(double(widgets[99] - widgets[0]) / 99.0, 0, 'f', 1)
                 .arg(double(heap[99] - heap[49]) / 50.0 / 1024.0, 0, 'f', 1);
    g_messages << session.takeMessages();
    g_results.push_back(std::move(r));
}

// A cold first call: each run a fresh process (gr_bench_cold).
// On a one-declaration database the call opens that declaration's long list
// and closes it by F12, which reads it again: the whole call and the
// process's peak memory at that scale, without the light window.
void measureColdCall(const BenchDatabase& db, const Options& o, int repeat)
{
    const bool one = db.isOneDeclaration();
    const qint64 declaration = one ? BenchDatabase::kLongList : BenchDatabase::kMeasured;
    Result r{one ? QStringLiteral("one-decl call") : QStringLiteral("cold first call"),
             db.engine(),
             one ? db.longListLines() : db.lines(),
             {},
             {},
             one ? 1.5 : 1.2,
             {}};
    std::vector<double> oursPeak;
    std::vector<double> plainPeak;
    // The configuration the module's search finds through the startup
    // parameter, and the registry and drives of the run, in the environment.
    ModuleSession files(o.cacheDir + QStringLiteral("/work"), db.connectionSection());
    const QString folder = QFileInfo(files.iniFile()).absolutePath();
    std::vector<double> oursLoad;
    std::vector<double> plainLoad;
    auto runChild = [&](const QStringList& args, Series& series, std::vector<double>& load,
                        std::vector<double>* peak) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // GR_BENCH_COLD_WRAP runs each fresh process under a profiler.
        QStringList command =
            qEnvironmentVariable("GR_BENCH_COLD_WRAP").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        command << QStringLiteral(GR_BENCH_COLD) << args;
        child.start(command.takeFirst(), command);
        if (!child.waitForFinished(600000) || child.exitCode() != 0)
            throw std::runtime_error("gr_bench_cold failed: " + args.join(' ').toStdString());
        const QStringList out = QString::fromLocal8Bit(child.readAllStandardOutput())
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (out.size() < 3 || out.at(0) != QLatin1String("cold"))
            throw std::runtime_error("gr_bench_cold printed no figures");
        series.ms.push_back(out.at(1).toDouble());
        load.push_back(out.at(2).toDouble());
        if (peak && out.size() >= 4)
            peak->push_back(out.at(3).toDouble() / 1024.0);
    };
    const bool firebird = db.engine() == Engine::Firebird;
    const QStringList section = db.connectionSection();
    auto value = [&](const char* key) {
        for (const QString& line : section)
            if (line.startsWith(QLatin1String(key) + QLatin1Char('=')))
                return line.mid(int(qstrlen(key)) + 1);
        return QString();
    };
    const QStringList ours{QStringLiteral("ours"), QStringLiteral(GR_MODULE_LIBRARY),
                           QString::number(declaration), QStringLiteral("-configsmap=") + folder};
    QStringList plain{QStringLiteral("plain"),
                      firebird ? QStringLiteral("QIBASE") : QStringLiteral("QMYSQL"),
                      value("Database"),
                      value("User_Name"),
                      firebird ? QString() : o.mysql.host,
                      QString::number(o.mysql.port),
                      QString::number(declaration)};
    QStringList light = plain;
    light[0] = QStringLiteral("light");
    std::vector<double> lightLoad;
    inTurn(
        repeat, [&] { runChild(ours, r.ours, oursLoad, &oursPeak); },
        [&] {
            runChild(plain, r.baseline, plainLoad, &plainPeak);
            if (!one)
                runChild(light, r.light, lightLoad, nullptr);
        });
    const double peakRatio = median(plainPeak) > 0 ? median(oursPeak) / median(plainPeak) : 0.0;
    r.note = QStringLiteral("fresh process%1; peak memory (VmHWM) ours %2 MiB, plain %3 MiB, "
                            "ratio %4; ours dlopen %5 ms, plain driver load %6 ms")
                 .arg(one ? QStringLiteral(" opening %1 lines, closed by F12 (read again)")
                                .arg(db.longListLines())
                          : QString())
                 .arg(median(oursPeak), 0, 'f', 1)
                 .arg(median(plainPeak), 0, 'f', 1)
                 .arg(peakRatio, 0, 'f', 2)
                 .arg(median(oursLoad), 0, 'f', 3)
                 .arg(median(plainLoad), 0, 'f', 3);
    g_results.push_back(std::move(r));
}

// The baseline only reads the settings and fills in a connection; it does not open it. The two
// sides do different work, so the target is 0, which printTable() shows as "-".
void measureLoad(const Options& options, Engine engine, const BenchDatabase& db, int repeat)
{
    for (ModuleSession::Search search :
         {ModuleSession::Search::StartupParameter, ModuleSession::Search::DriveScan}) {
        const bool scan = search == ModuleSession::Search::DriveScan;
        Result r{scan ? QStringLiteral("load (drive scan)") : QStringLiteral("load (parameter)"),
                 engine,
                 db.lines(),
                 {},
                 {},
                 0.0,
                 QStringLiteral("in-process load steps; baseline: read the file, set up a Qt "
                                "connection (the real load: cold first call)")};
        ModuleSession session(options.cacheDir + QStringLiteral("/work"), db.connectionSection(),
                              search);
        const QString ini = session.iniFile();
        alternate(
            repeat, r.ours, r.baseline,
            [&] {
                // Each load is followed by an unload, so the next run starts from an unloaded
                // library. Both are inside the timed function, so the figure is for the pair.
                session.load();
                session.unload();
            },
            [&] {
                const QString name = QStringLiteral("bench_load");
                {
                    // Both objects end with this block, before the connection is removed by name.
                    // The settings are read anew in each run, as reading the file is part of what
                    // is timed.
                    QSettings settings(ini, QSettings::IniFormat);
                    QSqlDatabase c = QSqlDatabase::addDatabase(engine == Engine::Firebird
                                                                   ? QStringLiteral("QIBASE")
                                                                   : QStringLiteral("QMYSQL"),
                                                               name);
                    c.setHostName(settings.value(QStringLiteral("DBConnection/Server")).toString());
                    c.setPort(settings.value(QStringLiteral("DBConnection/Port"), 0).toInt());
                    c.setDatabaseName(
                        settings.value(QStringLiteral("DBConnection/Database")).toString());
                    c.setUserName(
                        settings.value(QStringLiteral("DBConnection/User_Name")).toString());
                }
                QSqlDatabase::removeDatabase(name);
            });
        g_messages << session.takeMessages();
        g_results.push_back(std::move(r));
    }
}

// Counts the zeros at the end: 100000 gives 10^5, 1 gives 10^0. The text is exact for powers of
// ten only, so other sizes need another format here.
QString sizeText(qint64 size)
{
    int e = 0;
    for (qint64 s = size; s >= 10 && s % 10 == 0; s /= 10)
        ++e;
    return QStringLiteral("10^%1").arg(e);
}

void printTable()
{
    std::printf("\n%-18s %-9s %-6s %10s %10s %7s %6s %9s %9s %10s %6s  %s\n", "measurement",
                "engine", "lines", "ours ms", "plain ms", "ratio", "target", "ours KiB",
                "plain KiB", "light ms", "ratio", "note");
    for (const Result& r : g_results) {
        const double ours = median(r.ours.ms);
        const double base = median(r.baseline.ms);
        const double ratio = base > 0 ? ours / base : 0.0;
        const QString target =
            r.target > 0 ? QStringLiteral("%1").arg(r.target, 0, 'f', 1) : QStringLiteral("-");
        const double light = median(r.light.ms);
        const QString lightMs = light > 0 ? QString::number(light, 'f', 3) : QStringLiteral("-");
        const QString lightRatio =
            light > 0 ? QString::number(ours / light, 'f', 2) : QStringLiteral("-");
        std::printf("%-18s %-9s %-6s %10.3f %10.3f %7.2f %6s %9.1f %9.1f %10s %6s  %s\n",
                    qPrintable(r.measurement), qPrintable(engineName(r.engine)),
                    qPrintable(sizeText(r.size)), ours, base, ratio, qPrintable(target),
                    median(r.ours.heapKiB), median(r.baseline.heapKiB), qPrintable(lightMs),
                    qPrintable(lightRatio), qPrintable(r.note));
    }
    std::printf("\nKiB: median heap in use after a run minus before it (mallinfo2).\n"
                "light: the light plain window (a table view and six line edits), and ours / it.\n"
                "Flatness: median at the largest size / median at the smallest (target <= 1.3),\n"
                "beside the same for the plain baseline, which shows what the engine and the\n"
                "machine themselves changed between the sizes\n");
    std::printf("%-18s %-9s %12s %12s %8s %8s\n", "measurement", "engine", "smallest ms",
                "largest ms", "ours", "plain");
    for (const char* m : {"open", "whole call", "recompute", "post a line", "100 calls"}) {
        for (Engine e : {Engine::Firebird, Engine::MariaDB}) {
            const Result* small = nullptr;
            const Result* large = nullptr;
            for (const Result& r : g_results) {
                if (r.measurement != QLatin1String(m) || r.engine != e)
                    continue;
                if (!small || r.size < small->size)
                    small = &r;
                if (!large || r.size > large->size)
                    large = &r;
            }
            if (!small || small == large)
                continue;
            const double a = median(small->ours.ms);
            const double b = median(large->ours.ms);
            const double pa = median(small->baseline.ms);
            const double pb = median(large->baseline.ms);
            std::printf("%-18s %-9s %12.3f %12.3f %8.2f %8.2f\n", m, qPrintable(engineName(e)), a,
                        b, a > 0 ? b / a : 0.0, pa > 0 ? pb / pa : 0.0);
        }
    }
    if (!g_messages.isEmpty()) {
        std::printf("\nMessages the module showed during the run:\n");
        for (const QString& m : g_messages)
            std::printf("  %s\n",
                        qPrintable(QString(m).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    }
    std::fflush(stdout);
}

Options parse(const QStringList& args)
{
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--cache")) {
            o.cacheDir = value;
            ++i;
        } else if (a == QLatin1String("--sizes")) {
            o.sizes.clear();
            for (const QString& s : value.split(QLatin1Char(',')))
                o.sizes << s.toLongLong();
            ++i;
        } else if (a == QLatin1String("--declarations")) {
            o.declarations.clear();
            for (const QString& s : value.split(QLatin1Char(',')))
                if (s.toLongLong() > 0)
                    o.declarations << s.toLongLong();
            ++i;
        } else if (a == QLatin1String("--engines")) {
            o.engines.clear();
            for (const QString& s : value.split(QLatin1Char(',')))
                o.engines << (s == QLatin1String("firebird") ? Engine::Firebird : Engine::MariaDB);
            ++i;
        } else if (a == QLatin1String("--only")) {
            o.only = value.split(QLatin1Char(','));
            ++i;
        } else if (a == QLatin1String("--repeat")) {
            o.repeat = value.toInt();
            ++i;
        } else {
            throw std::runtime_error("unknown argument: " + a.toStdString());
        }
    }
    if (o.cacheDir.isEmpty())
        throw std::runtime_error("--cache DIR is needed");
    o.cacheDir = QDir(o.cacheDir).absolutePath();
    o.mysql.host = qEnvironmentVariable("GR_BENCH_MYSQL_HOST", QStringLiteral("127.0.0.1"));
    o.mysql.port = qEnvironmentVariableIntValue("GR_BENCH_MYSQL_PORT");
    o.mysql.user = qEnvironmentVariable("GR_BENCH_MYSQL_USER");
    o.mysql.password = qEnvironmentVariable("GR_BENCH_MYSQL_PASSWORD");
    if (o.engines.contains(Engine::MariaDB) && o.mysql.port == 0)
        throw std::runtime_error("MariaDB: GR_BENCH_MYSQL_PORT is not set (run scripts/bench)");
    if (o.repeat < 1)
        o.repeat = 1;
    return o;
}

void runEngine(const Options& o, Engine engine)
{
    bool loadMeasured = false;
    for (qint64 size : o.sizes) {
        BenchDatabase db(engine, size, o.cacheDir, o.mysql);
        const double generated = db.prepare();
        log(QStringLiteral("%1 %2: %3")
                .arg(engineName(engine), sizeText(size),
                     generated > 0 ? QStringLiteral("generated in %1 s").arg(generated, 0, 'f', 1)
                                   : QStringLiteral("from the cache")));
        // First, while no connection of this process holds the database
        // (embedded Firebird lets one process at a time open a file).
        if (o.wanted("cold"))
            measureColdCall(db, o, std::max(5, o.repeat / 2));
        {
            ModuleSession session(o.cacheDir + QStringLiteral("/work"), db.connectionSection());
            session.load();
            // A first call warms what every later call finds ready (fonts, plugins).
            callOurs(session, 1, BenchDatabase::kMeasured, false, false);
            if (o.wanted("open"))
                measureOpenAndWholeCall(db, session, o.repeat);
            if (o.wanted("window"))
                measureInWindow(db, session, o.repeat * 2 + 1);
            if (db.hasLongList() && o.wanted("long")) {
                measureLongList(db, session, std::max(3, o.repeat / 2));
                measureLargeRecompute(db, session, std::max(5, o.repeat / 2));
            }
            if (db.hasOtherDeclarant() && o.wanted("other"))
                measureOtherDeclarant(db, session, std::max(3, o.repeat / 2));
            g_messages << session.takeMessages();
        }
        if (o.wanted("calls"))
            measureHundredCalls(db, o);
        db.removeAddedLines();
        if (!loadMeasured && o.wanted("load")) {
            measureLoad(o, engine, db, o.repeat * 2 + 1);
            loadMeasured = true;
        }
    }
    if (!o.wanted("scale"))
        return;
    for (qint64 lines : o.declarations) {
        BenchDatabase db = BenchDatabase::oneDeclaration(engine, lines, o.cacheDir, o.mysql);
        const double generated = db.prepare();
        log(QStringLiteral("%1 one declaration of %2 lines: %3")
                .arg(engineName(engine), sizeText(lines),
                     generated > 0 ? QStringLiteral("generated in %1 s").arg(generated, 0, 'f', 1)
                                   : QStringLiteral("from the cache")));
        const int repeat = std::max(3, o.repeat / 4);
        measureColdCall(db, o, repeat);
        ModuleSession session(o.cacheDir + QStringLiteral("/work"), db.connectionSection());
        session.load();
        callOurs(session, 1, BenchDatabase::kMeasured, false, false);
        measureLongList(db, session, repeat);
        g_messages << session.takeMessages();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Before the application is made, so that the filter is already in place for the first window.
    quietPlatformRemarks();
    QApplication app(argc, argv);
    try {
        // Read through the application, which has by then taken out the options Qt knows itself,
        // such as -platform; parse() would reject them as unknown.
        const Options o = parse(app.arguments());
        // Every session in this program is given this folder, so it has to exist before the first
        // one is made. An existing folder is no error.
        QDir().mkpath(o.cacheDir + QStringLiteral("/work"));
        for (Engine engine : o.engines)
            runEngine(o, engine);
        // Reached only when all engines are done, so the table is complete. Progress goes to the
        // error channel through log(), so standard output carries the tables alone.
        printTable();
    } catch (const std::exception& e) {
        std::cerr << "gr_bench: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
