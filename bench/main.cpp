// The benchmarks of the module: what opening the window, recomputing the
// totals, posting a line, showing a long list and loading the library cost,
// each measured beside a plain Qt SQL baseline in the same run, alternating,
// on Firebird embedded and MariaDB, at three database sizes. The figures are
// printed, never checked.
//
//   gr_bench --cache DIR [--sizes 1000,100000,1000000] [--engines firebird,mariadb]
//            [--repeat N]   (N runs of each side; the in-window and load figures 2N+1)
// MariaDB is reached through GR_BENCH_MYSQL_HOST, _PORT, _USER and _PASSWORD
// (scripts/bench starts the server and sets them).
#include "BenchDatabase.h"
#include "ModuleSession.h"
#include "Samples.h"

#include "data/ModuleState.h"
#include "data/TDataModule1.h"
#include "data/Totalen.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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
    QList<Engine> engines{Engine::Firebird, Engine::MariaDB};
    int repeat = 41;
    MySqlServer mysql;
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
};

std::vector<Result> g_results;
QStringList g_messages;

void log(const QString& text)
{
    std::cerr << text.toStdString() << std::endl;
}

// Runs `ours` and `baseline` `repeat` times each, alternating which goes
// first, so that a drift of the machine touches both alike.
void inTurn(int repeat, const std::function<void()>& runOurs,
            const std::function<void()>& runBaseline)
{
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
    inTurn(
        repeat, [&] { ours.run(runOurs); }, [&] { baseline.run(runBaseline); });
}

QSqlQuery prepared(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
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

// Bytes of a value as the rows hold it: 8 for a number, the UTF-8 length of a text.
qint64 rawSize(const QVariant& v)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8().size();
    return 8;
}

// Reads every row of `query` into `rows`; returns their raw size.
qint64 readAll(QSqlQuery& query, std::vector<QVariantList>& rows)
{
    qint64 bytes = 0;
    while (query.next()) {
        const int n = query.record().count();
        QVariantList row;
        row.reserve(n);
        for (int c = 0; c < n; ++c) {
            row << query.value(c);
            bytes += rawSize(row.back());
        }
        rows.push_back(std::move(row));
    }
    return bytes;
}

// What the window reads when it opens, through plain queries: the
// declaration row, the declarant's lines in index order, the totals row and
// both end-totals rows. Returns the raw size of what was read.
qint64 readDeclaration(QSqlDatabase& db, int declaration, int declarant,
                       std::vector<QVariantList>& rows)
{
    const QString a = QString::number(declarant);
    qint64 bytes = 0;
    const QString statements[] = {
        QStringLiteral("SELECT ID, CORRESP_NAAM, P_NAAM, FISCAAL_PARTNER FROM Belplichtige "
                       "WHERE ID = :ID"),
        QStringLiteral("SELECT NR, ID, CAT, OMSCHRIJVING, BEDRAG, AANGEVER FROM Ontvangen "
                       "WHERE ID = :ID AND AANGEVER = :A ORDER BY ID, NR"),
        declarant == 1 ? QStringLiteral("SELECT NR, ID, T_CAT1, T_CAT2, T_CAT3, T_CAT4, "
                                        "ONTVANGEN, AANGEVER FROM TotOntvangen WHERE ID = :ID")
                       : QStringLiteral("SELECT NR, ID, T_CAT1, T_CAT2, T_CAT3, T_CAT4, "
                                        "ONTVANGEN, AANGEVER FROM P_TotOntvangen WHERE ID = :ID"),
        QStringLiteral("SELECT NR, ID, GERESTITUEERDE FROM B_Totalen WHERE ID = :ID"),
        QStringLiteral("SELECT NR, ID, GERESTITUEERDE FROM P_Totalen WHERE ID = :ID"),
    };
    for (const QString& sql : statements) {
        QSqlQuery q = prepared(db, sql);
        q.bindValue(QStringLiteral(":ID"), qint64(declaration));
        if (sql.contains(QLatin1String(":A")))
            q.bindValue(QStringLiteral(":A"), a);
        exec(q);
        bytes += readAll(q, rows);
    }
    return bytes;
}

// A fresh connection for one baseline run, as each call of the module opens one.
void withFreshConnection(const BenchDatabase& db, const std::function<void(QSqlDatabase&)>& work)
{
    const QString name = QStringLiteral("bench_baseline_call");
    {
        QSqlDatabase c = db.open(name);
        work(c);
        c.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// ours: a call timed from the export to the end of FormShow, peak memory up
// to there; the closing that follows is not timed.
void timedCall(ModuleSession& session, Series& series, int declaration,
               const ModuleSession::Script& atShown = {})
{
    resetPeak();
    const std::int64_t before = residentKiB();
    const Clock::time_point start = Clock::now();
    std::optional<double> ms;
    session.call(1, declaration, [&](TFrm_Hoofd& window) {
        if (atShown)
            atShown(window);
        ms = millisecondsBetween(start, Clock::now());
        series.noteGrowth(peakResidentKiB() - before);
    });
    if (!ms)
        throw std::runtime_error("the module's window did not open");
    series.ms.push_back(*ms);
}

void measureOpen(const BenchDatabase& db, ModuleSession& session, int repeat)
{
    Result r{QStringLiteral("open"), db.engine(), db.lines(), {}, {}, 1.5, {}};
    // Every call's window stays until unload: what a call leaves held.
    const std::int64_t residentBefore = residentKiB();
    int calls = 0;
    inTurn(
        repeat,
        [&] {
            timedCall(session, r.ours, BenchDatabase::kMeasured);
            ++calls;
        },
        [&] {
            r.baseline.run([&] {
                withFreshConnection(db, [](QSqlDatabase& c) {
                    std::vector<QVariantList> rows;
                    readDeclaration(c, BenchDatabase::kMeasured, 1, rows);
                });
            });
        });
    r.note = QStringLiteral("resident +%1 KiB per call")
                 .arg(calls > 0 ? (residentKiB() - residentBefore) / calls : 0);
    g_results.push_back(std::move(r));
}

void measureLongList(const BenchDatabase& db, ModuleSession& session, int repeat)
{
    Result r{QStringLiteral("long list"), db.engine(), db.lines(), {}, {}, 2.0, {}};
    qint64 raw = 0;
    int shownRows = 0;
    auto scrollAndPaint = [&](TFrm_Hoofd& w) {
        ui::DBGrid* grid = w.DBGrid_OntvRente;
        grid->scrollToBottom();
        QCoreApplication::processEvents();
        grid->viewport()->repaint();
        shownRows = grid->model()->rowCount();
    };
    inTurn(
        repeat, [&] { timedCall(session, r.ours, BenchDatabase::kLongList, scrollAndPaint); },
        [&] {
            r.baseline.run([&] {
                withFreshConnection(db, [&](QSqlDatabase& c) {
                    std::vector<QVariantList> rows;
                    raw = readDeclaration(c, BenchDatabase::kLongList, 1, rows);
                });
            });
        });
    r.note = QStringLiteral("%1 rows in the grid, raw %2 KiB").arg(shownRows).arg(raw / 1024);
    g_results.push_back(std::move(r));
}

void measureInWindow(const BenchDatabase& db, ModuleSession& session, int repeat)
{
    Result post{QStringLiteral("post a line"), db.engine(), db.lines(), {}, {}, 1.5, {}};
    Result recompute{QStringLiteral("recompute"), db.engine(), db.lines(), {}, {}, 1.5, {}};
    session.call(
        1, BenchDatabase::kMeasured, [](TFrm_Hoofd&) {},
        [&](TFrm_Hoofd&) {
            TDataModule1& dm = *gr::DataModule1;
            const QString name = QStringLiteral("bench_plain");
            {
                QSqlDatabase plain = db.open(name);
                int serial = 0;
                // Where a line's time goes: the new row in the grid, then the insert.
                std::vector<double> appendAndFill;
                std::vector<double> posting;
                alternate(
                    repeat, post.ours, post.baseline,
                    [&] {
                        const Clock::time_point start = Clock::now();
                        dm.Tbl_Ontv->append();
                        dm.Tbl_OntvCAT->setValue(QStringLiteral("2"));
                        dm.Tbl_OntvOMSCHRIJVING->setValue(QStringLiteral("Bench %1").arg(++serial));
                        dm.Tbl_OntvBEDRAG->setValue(QVariant(qint64(10)));
                        const Clock::time_point filled = Clock::now();
                        dm.Tbl_Ontv->post();
                        appendAndFill.push_back(millisecondsBetween(start, filled));
                        posting.push_back(millisecondsBetween(filled, Clock::now()));
                    },
                    [&] {
                        QSqlQuery q = prepared(
                            plain, QStringLiteral("INSERT INTO Ontvangen (ID, CAT, OMSCHRIJVING, "
                                                  "BEDRAG, AANGEVER) VALUES (:ID, :CAT, :OMS, "
                                                  ":BEDRAG, :AANGEVER)"));
                        q.bindValue(QStringLiteral(":ID"), qint64(BenchDatabase::kMeasured));
                        q.bindValue(QStringLiteral(":CAT"), QStringLiteral("2"));
                        q.bindValue(QStringLiteral(":OMS"),
                                    QStringLiteral("Plain %1").arg(++serial));
                        q.bindValue(QStringLiteral(":BEDRAG"), qint64(10));
                        q.bindValue(QStringLiteral(":AANGEVER"), QStringLiteral("2"));
                        exec(q);
                    });
                alternate(
                    repeat, recompute.ours, recompute.baseline,
                    [&] {
                        gr::GeenWijzigingen = false;
                        gr::BerekenTotalen();
                    },
                    [&] {
                        for (int c = 1; c <= 4; ++c) {
                            QSqlQuery q = prepared(
                                plain, gr::totalenStatement(QStringLiteral(" TotOntvangen "), c)
                                           .join(QLatin1Char('\n')));
                            q.bindValue(QStringLiteral(":IDD"), qint64(BenchDatabase::kMeasured));
                            q.bindValue(QStringLiteral(":IDNR"), QStringLiteral("1"));
                            exec(q);
                        }
                    });
                post.note = QStringLiteral("append and fill %1 ms, post %2 ms")
                                .arg(median(appendAndFill), 0, 'f', 3)
                                .arg(median(posting), 0, 'f', 3);
                plain.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    g_results.push_back(std::move(post));
    g_results.push_back(std::move(recompute));
}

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
                 QStringLiteral("baseline: read the file, set up a Qt connection")};
        ModuleSession session(options.cacheDir + QStringLiteral("/work"), db.connectionSection(),
                              search);
        const QString ini = session.iniFile();
        alternate(
            repeat, r.ours, r.baseline,
            [&] {
                session.load();
                session.unload();
            },
            [&] {
                const QString name = QStringLiteral("bench_load");
                {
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

QString sizeText(qint64 size)
{
    int e = 0;
    for (qint64 s = size; s >= 10 && s % 10 == 0; s /= 10)
        ++e;
    return QStringLiteral("10^%1").arg(e);
}

void printTable()
{
    std::printf("\n%-18s %-9s %-6s %10s %10s %7s %6s %11s %11s  %s\n", "measurement", "engine",
                "lines", "ours ms", "plain ms", "ratio", "target", "ours KiB", "plain KiB", "note");
    for (const Result& r : g_results) {
        const double ours = median(r.ours.ms);
        const double base = median(r.baseline.ms);
        const double ratio = base > 0 ? ours / base : 0.0;
        const QString target =
            r.target > 0 ? QStringLiteral("%1").arg(r.target, 0, 'f', 1) : QStringLiteral("-");
        std::printf("%-18s %-9s %-6s %10.3f %10.3f %7.2f %6s %11lld %11lld  %s\n",
                    qPrintable(r.measurement), qPrintable(engineName(r.engine)),
                    qPrintable(sizeText(r.size)), ours, base, ratio, qPrintable(target),
                    static_cast<long long>(r.ours.peakGrowthKiB),
                    static_cast<long long>(r.baseline.peakGrowthKiB), qPrintable(r.note));
    }
    std::printf("\nFlatness: median at the largest size / median at the smallest (target <= 1.3),\n"
                "beside the same for the plain baseline, which shows what the engine and the\n"
                "machine themselves changed between the sizes\n");
    std::printf("%-18s %-9s %12s %12s %8s %8s\n", "measurement", "engine", "smallest ms",
                "largest ms", "ours", "plain");
    for (const char* m : {"open", "recompute", "post a line"}) {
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
        } else if (a == QLatin1String("--engines")) {
            o.engines.clear();
            for (const QString& s : value.split(QLatin1Char(',')))
                o.engines << (s == QLatin1String("firebird") ? Engine::Firebird : Engine::MariaDB);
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
        {
            ModuleSession session(o.cacheDir + QStringLiteral("/work"), db.connectionSection());
            session.load();
            // A first call warms what every later call finds ready (fonts, plugins).
            session.call(1, BenchDatabase::kMeasured, [](TFrm_Hoofd&) {});
            measureOpen(db, session, o.repeat);
            measureInWindow(db, session, o.repeat * 2 + 1);
            if (db.hasLongList())
                measureLongList(db, session, std::max(3, o.repeat / 2));
            g_messages << session.takeMessages();
        }
        db.removeAddedLines();
        if (!loadMeasured) {
            measureLoad(o, engine, db, o.repeat * 2 + 1);
            loadMeasured = true;
        }
    }
}

} // namespace

QtMessageHandler g_standardHandler = nullptr;

// The offscreen platform's remark on every window shown says nothing here.
void dropPlatformRemarks(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    if (g_standardHandler)
        g_standardHandler(type, context, text);
}

int main(int argc, char** argv)
{
    g_standardHandler = qInstallMessageHandler(dropPlatformRemarks);
    QApplication app(argc, argv);
    try {
        const Options o = parse(app.arguments());
        QDir().mkpath(o.cacheDir + QStringLiteral("/work"));
        for (Engine engine : o.engines)
            runEngine(o, engine);
        printTable();
    } catch (const std::exception& e) {
        std::cerr << "gr_bench: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
