// The baseline window: what a Qt programmer writes for the same job with
// nothing but Qt. A QDialog with a QTableView over a QSqlTableModel of the
// declarant's lines (filter and order in the statement, every row fetched),
// the declaration's name and the category totals, read with prepared
// queries. Closing by F12 reads the lines and the totals row again and
// writes the end total, as the module's window does. Used in the benchmark
// program and in its fresh processes.
//
// Two kinds: the full window has the module's kinds and number of controls
// (a menu bar with its menus, a toolbar of tool buttons, a tab widget with
// the tabs at the bottom, the grid and a memo on one page, captions and
// line edits on the other, a status bar with panels and a progress bar on
// each), so that building, laying out and painting it costs what the
// module's controls cost Qt; the light one is a table view and six line edits.
#pragma once

#include "Samples.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSqlDatabase>

#include <memory>

class QDialog;
class QProgressBar;
class QSqlTableModel;
class QTableView;
class QWidget;

namespace bench {

// Notes the first paint of a widget after it was made or reset; wait()
// runs the event loop until then.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget* widget);
    bool painted() const { return m_painted; }
    void reset() { m_painted = false; }
    // Throws when nothing was painted within ten seconds.
    void wait();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_painted = false;
};

enum class PlainKind { Full, Light };

struct PlainCall
{
    int declarant = 1;
    qint64 declaration = 1;
    bool scrollToBottom = false; // once painted, scroll to the last line and paint again
    bool closeByF12 = false;     // then close by F12, read again and write the end total
    QSize size{784, 525};
    PlainKind kind = PlainKind::Full;
    // The host's window: hidden while the dialog stands, shown again after,
    // as the module hides and shows the window of the host that called it.
    QWidget* host = nullptr;
};

struct PlainTimes
{
    double paintedMs = 0; // from `start` until the lines were painted
    int rows = 0;         // lines in the view
    int widgets = 0;      // widgets of the dialog, itself included
    long handOffs = 0;    // work handed to Qt's thread pool (see HandOffs.h), where counted
};

// One open plain window on the open connection `db`.
class PlainWindow
{
public:
    // Builds the dialog, reads what it shows, hides the host and shows the
    // dialog until its lines have painted (scrolled to the end if asked).
    PlainWindow(QSqlDatabase& db, const PlainCall& call);
    ~PlainWindow();
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;

    int rows() const;
    int widgets() const;
    // F12: the dialog closes, the lines and the totals row are read again,
    // the end total is written and the host's window shown again.
    void closeByF12();
    // One line added through the model, as a row typed into the view and
    // left: inserted, filled and submitted (QSqlTableModel::OnRowChange).
    void postLine(const QString& description);
    // The entry page's progress bar moved to `value` (and to a new
    // `maximum`), as the module's recompute moves its own.
    void showProgress(int value, int maximum = -1);

private:
    void readTotals();
    QSqlDatabase& m_db;
    PlainCall m_call;
    std::unique_ptr<QDialog> m_dialog;
    QSqlTableModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QWidget* m_totals[5] = {};
    QProgressBar* m_progress = nullptr;
    qint64 m_sum = 0;
    qint64 m_endTotalKey = -1;
};

// Runs one call on the open connection `db`; times are taken from `start`.
PlainTimes plainCall(QSqlDatabase& db, const PlainCall& call, Clock::time_point start);

} // namespace bench
