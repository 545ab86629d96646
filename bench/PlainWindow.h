// The baseline window: what a Qt programmer writes for the same job with
// nothing but Qt. A QDialog with a QTableView over a QSqlTableModel of the
// declarant's lines (filter and order in the statement, every row fetched),
// the declaration's name above it and the category totals below, read with
// prepared queries. Closing by F12 writes the end total, as the module's
// window does. Used in the benchmark program and in its fresh processes.
#pragma once

#include "Samples.h"

#include <QObject>
#include <QSize>
#include <QSqlDatabase>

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

struct PlainCall
{
    int declarant = 1;
    qint64 declaration = 1;
    bool scrollToBottom = false; // once painted, scroll to the last line and paint again
    bool closeByF12 = false;     // then close by F12 and write the end total
    QSize size{784, 525};
};

struct PlainTimes
{
    double paintedMs = 0; // from `start` until the lines were painted
    int rows = 0;         // lines in the view
};

// Runs one call on the open connection `db`; times are taken from `start`.
PlainTimes plainCall(QSqlDatabase& db, const PlainCall& call, Clock::time_point start);

} // namespace bench
