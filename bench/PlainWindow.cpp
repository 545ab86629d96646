/*
 * Does in a plain Qt dialog the reads and the write that the module does, as a baseline to time it
 * against. Constructing a PlainWindow builds the widgets, reads the declaration, its lines and
 * totals, hides the host's window and returns only once the table has painted. closeByF12() closes
 * the dialog, reads the lines and totals again, writes the end total and shows the host.
 * plainCall() joins these steps and takes the time between them. The reads share the model, the
 * total fields, the sum and the end-totals key, which all live as long as the window object or its
 * dialog.
 */
#include "PlainWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace bench {
namespace {

// Binds the values by position, in the order of the question marks, and returns the query executed
// but standing before its first row: callers must call next() before reading a value.
QSqlQuery run(QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery query(db);
    // Has to be set before the query runs. Rows are then not cached for going back, so callers may
    // only step ahead with next().
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw std::runtime_error(
            (sql + QLatin1Char('\n') + query.lastError().text()).toStdString());
    for (int i = 0; i < binds.size(); ++i)
        query.bindValue(i, binds.at(i));
    if (!query.exec())
        throw std::runtime_error(
            (sql + QLatin1Char('\n') + query.lastError().text()).toStdString());
    return query;
}

// The lines in the order of the declaration's index (ID, NR), as the
// programmer who knows the table writes it: ordered by NR alone, Firebird
// walks the whole key index of a large table.
class LinesModel : public QSqlTableModel
{
public:
    using QSqlTableModel::QSqlTableModel;

protected:
    // Takes the place of the clause Qt builds from the model's sort column, so setting a sort
    // order on this model has no effect.
    QString orderByClause() const override { return QStringLiteral("ORDER BY ID, NR"); }
};

} // namespace

PaintWatch::PaintWatch(QWidget* widget)
{
    // A filter sees events before the widget does. The watch must exist before the window is
    // shown, or the first paint could pass unnoticed.
    widget->installEventFilter(this);
}

bool PaintWatch::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        m_painted = true;
    // Returning true would swallow the event, and the widget would never paint.
    return false;
}

void PaintWatch::wait()
{
    // The paint runs inside the event processing that delivers it, so once
    // the flag is seen the widget has painted.
    const QDeadlineTimer deadline(10000);
    // Without WaitForMoreEvents each pass returns as soon as nothing is pending, so the loop spins
    // instead of sleeping and notices the paint without delay. The price is a busy processor for
    // up to ten seconds.
    while (!m_painted && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Tests the flag, not the deadline: a paint that arrives in the very last pass still counts.
    if (!m_painted)
        throw std::runtime_error("the window was not painted");
}

namespace {

// A status bar with a panel for its texts and the progress bar standing in
// it, as on each of the module's pages (whose other panels are drawn).
QStatusBar* statusBar(QWidget* parent, QLabel** panel, QProgressBar** progressBar)
{
    auto* bar = new QStatusBar(parent);
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(21);
    auto* texts = new QLabel(bar);
    texts->setMinimumWidth(100);
    bar->addWidget(texts, 1);
    // Both out pointers may be null; the totals page passes null for each, as its bar is there
    // only to be created and laid out.
    if (panel)
        *panel = texts;
    auto* progress = new QProgressBar(bar);
    progress->setRange(0, 100);
    progress->setTextVisible(false);
    progress->setFixedSize(150, 9);
    bar->addPermanentWidget(progress);
    if (progressBar)
        *progressBar = progress;
    return bar;
}

} // namespace

PlainWindow::PlainWindow(QSqlDatabase& db, const PlainCall& call)
    : m_db(db), m_call(call), m_dialog(std::make_unique<QDialog>())
{
    const qint64 id = call.declaration;
    QDialog& dialog = *m_dialog;
    dialog.setWindowTitle(QStringLiteral("Gerestitueerde bedragen"));
    auto* layout = new QVBoxLayout(&dialog);
    QLabel* header = nullptr;
    // In the light window both pages are the dialog itself and share its one layout. The full
    // window points these at its tabs, so the table is set up by the same lines for both kinds.
    QWidget* linesPage = &dialog;
    QWidget* totalsPage = &dialog;
    QLayout* linesLayout = layout;
    QLayout* totalsLayout = layout;
    if (call.kind == PlainKind::Full) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* menu = new QMenuBar(&dialog);
        // Keeps the menu bar inside the dialog, where it is laid out and painted with the rest,
        // even on a desktop that has a global menu.
        menu->setNativeMenuBar(false);
        QMenu* file = menu->addMenu(QStringLiteral("Aangifte"));
        file->addAction(QStringLiteral("Nieuw"));
        file->addAction(QStringLiteral("Afsluiten"));
        menu->addAction(QStringLiteral("Help"));
        layout->setMenuBar(menu);
        auto* tools = new QToolBar(&dialog);
        tools->setFixedHeight(43);
        const QStyle::StandardPixmap pictures[] = {QStyle::SP_DialogApplyButton,
                                                   QStyle::SP_TrashIcon, QStyle::SP_ComputerIcon,
                                                   QStyle::SP_ArrowLeft, QStyle::SP_ArrowRight};
        for (QStyle::StandardPixmap picture : pictures) {
            auto* button = new QToolButton(tools);
            button->setIcon(dialog.style()->standardIcon(picture));
            button->setFocusPolicy(Qt::NoFocus);
            tools->addWidget(button);
        }
        layout->addWidget(tools);
        auto* pages = new QTabWidget(&dialog);
        pages->setTabPosition(QTabWidget::South);
        layout->addWidget(pages, 1);
        // Created without a parent; addTab() below hands the page over to the tab widget.
        linesPage = new QWidget;
        linesLayout = new QVBoxLayout(linesPage);
        linesLayout->setContentsMargins(4, 0, 4, 0);
        totalsPage = new QWidget;
        totalsLayout = new QVBoxLayout(totalsPage);
        totalsLayout->setContentsMargins(4, 0, 4, 0);
        pages->addTab(linesPage, QStringLiteral("Gerestitueerde"));
        pages->addTab(totalsPage, QStringLiteral("Overzicht"));
    } else {
        header = new QLabel(&dialog);
        layout->addWidget(header);
    }
    m_view = new QTableView(linesPage);
    linesLayout->addWidget(m_view);
    if (call.kind == PlainKind::Full) {
        auto* memo = new QPlainTextEdit(linesPage);
        memo->setFixedHeight(105);
        linesLayout->addWidget(memo);
        // In the full window this is where the header label comes from: the name of the declarant
        // is shown in the status bar's panel.
        linesLayout->addWidget(statusBar(linesPage, &header, &m_progress));
        auto* caption = new QLabel(QStringLiteral(" INFORMATIE"), totalsPage);
        caption->setFixedHeight(21);
        totalsLayout->addWidget(caption);
        auto* panel = new QFrame(totalsPage);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        auto* rows = new QVBoxLayout(panel);
        // The reference stores each field in m_totals. readTotals() casts these to QLineEdit and
        // uses indexes 0 to 3 for the categories and 4 for their sum, so no other widget type may
        // go in here.
        for (QWidget*& total : m_totals) {
            auto* row = new QHBoxLayout;
            row->addWidget(new QLabel(QStringLiteral("Categorie"), panel));
            auto* edit = new QLineEdit(panel);
            edit->setReadOnly(true);
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row->addWidget(edit);
            rows->addLayout(row);
            total = edit;
        }
        totalsLayout->addWidget(panel);
        totalsLayout->addWidget(statusBar(totalsPage, nullptr, nullptr));
    } else {
        for (QWidget*& total : m_totals) {
            auto* edit = new QLineEdit(&dialog);
            edit->setReadOnly(true);
            layout->addWidget(edit);
            total = edit;
        }
    }

    QSqlQuery declaration =
        run(db,
            QStringLiteral("SELECT CORRESP_NAAM, P_NAAM, FISCAAL_PARTNER FROM Belplichtige "
                           "WHERE ID = ?"),
            {id});
    // Column 0 is the name of declarant 1, column 1 that of the partner. Without a row the header
    // stays empty.
    if (declaration.next())
        header->setText(declaration.value(call.declarant == 1 ? 0 : 1).toString());

    // A child of the dialog, as the view is, so m_model and m_view are no longer valid once
    // m_dialog is reset.
    m_model = new LinesModel(&dialog, db);
    // The model quotes the name: Firebird keeps unquoted names in upper case.
    m_model->setTable(db.driverName() == QLatin1String("QIBASE") ? QStringLiteral("ONTVANGEN")
                                                                 : QStringLiteral("Ontvangen"));
    m_model->setEditStrategy(QSqlTableModel::OnRowChange);
    // Numbers of the program's own, not input: the filter is SQL text.
    m_model->setFilter(QStringLiteral("ID = %1 AND AANGEVER = '%2'").arg(id).arg(call.declarant));
    if (!m_model->select())
        throw std::runtime_error(m_model->lastError().text().toStdString());
    // Every line, as the grid's scroll bar and row count must show them.
    while (m_model->canFetchMore())
        m_model->fetchMore();
    // Attached only after all batches are in, so the view does not have to react to rows being
    // added batch by batch.
    m_view->setModel(m_model);

    readTotals();
    // Both tables are read whichever declarant is open, but only the matching key is kept. For
    // declarant 2, B_Totalen gives true == false and is skipped; P_Totalen gives false == false
    // and is taken.
    for (const char* table : {"B_Totalen", "P_Totalen"}) {
        QSqlQuery end = run(
            db, QStringLiteral("SELECT NR, GERESTITUEERDE FROM %1 WHERE ID = ?").arg(table), {id});
        if (end.next() && (table[0] == 'B') == (call.declarant == 1))
            m_endTotalKey = end.value(0).toLongLong();
    }

    // accept() hides the dialog without deleting it, which lets closeByF12() check that it is
    // hidden and go on using the model.
    new QShortcut(QKeySequence(Qt::Key_F12), &dialog, &dialog, &QDialog::accept);
    dialog.resize(call.size);
    if (call.host)
        call.host->hide();
    // A table view paints on its viewport, so that is the widget to watch, and watching starts
    // before show().
    PaintWatch watch(m_view->viewport());
    dialog.show();
    watch.wait();
    if (call.scrollToBottom) {
        // Without this the flag left by the first paint would end the next wait at once.
        watch.reset();
        m_view->scrollToBottom();
        // Painted at the end whether or not the scroll itself asked for it.
        m_view->viewport()->update();
        watch.wait();
    }
}

// Also correct after closeByF12(), which leaves no dialog and clears the host pointer, so the host
// is not shown a second time.
PlainWindow::~PlainWindow()
{
    m_dialog.reset();
    if (m_call.host)
        m_call.host->show();
}

void PlainWindow::readTotals()
{
    QSqlQuery sums =
        run(m_db,
            QStringLiteral("SELECT T_CAT1, T_CAT2, T_CAT3, T_CAT4 FROM %1 WHERE ID = ?")
                .arg(m_call.declarant == 1 ? QStringLiteral("TotOntvangen")
                                           : QStringLiteral("P_TotOntvangen")),
            {m_call.declaration});
    // This runs at opening and again at closing; without the reset the second run would add to the
    // first sum.
    m_sum = 0;
    // Amounts of 10, 20, 0 and 5 fill the four category fields and put 35 in the fifth. A NULL
    // shows as empty text and counts as 0. Without a row the category fields keep their text and
    // the sum is 0.
    if (sums.next()) {
        for (int c = 0; c < 4; ++c) {
            static_cast<QLineEdit*>(m_totals[c])->setText(sums.value(c).toString());
            m_sum += sums.value(c).toLongLong();
        }
    }
    static_cast<QLineEdit*>(m_totals[4])->setText(QString::number(m_sum));
}

int PlainWindow::rows() const
{
    return m_model->rowCount();
}

int PlainWindow::widgets() const
{
    // findChildren() returns descendants at every depth but not the dialog itself, hence the 1.
    return int(m_dialog->findChildren<QWidget*>().size()) + 1;
}

void PlainWindow::closeByF12()
{
    // The key is delivered before keyClick() returns, so the dialog can be tested right after it.
    QTest::keyClick(m_dialog.get(), Qt::Key_F12);
    if (m_dialog->isVisible())
        throw std::runtime_error("F12 did not close the plain window");
    // What the module's close reads before it copies: the lines, the totals
    // row and the end-totals row, as they now stand in the database.
    if (!m_model->select())
        throw std::runtime_error(m_model->lastError().text().toStdString());
    while (m_model->canFetchMore())
        m_model->fetchMore();
    readTotals();
    const QString endTable =
        m_call.declarant == 1 ? QStringLiteral("B_Totalen") : QStringLiteral("P_Totalen");
    QSqlQuery end = run(m_db, QStringLiteral("SELECT NR FROM %1 WHERE ID = ?").arg(endTable),
                        {m_call.declaration});
    if (end.next())
        m_endTotalKey = end.value(0).toLongLong();
    // Lets go of the finished SELECT before the UPDATE runs on the same connection.
    end = QSqlQuery();
    // Stores the sum that readTotals() has just computed, addressing the row by its key. If the
    // read above found no row, the key from the constructor still stands.
    if (m_endTotalKey >= 0)
        run(m_db, QStringLiteral("UPDATE %1 SET GERESTITUEERDE = ? WHERE NR = ?").arg(endTable),
            {m_sum, m_endTotalKey});
    // The model and the fields go with the dialog, so rows(), widgets() and postLine() must not be
    // called after this.
    m_dialog.reset();
    if (m_call.host) {
        m_call.host->show();
        m_call.host = nullptr;
    }
}

void PlainWindow::postLine(const QString& description)
{
    QSqlRecord line = m_model->record();
    // Leaves NR out of the INSERT, so that the database assigns the key, as it does for the
    // generated lines.
    line.setGenerated(QStringLiteral("NR"), false);
    line.setValue(QStringLiteral("ID"), m_call.declaration);
    line.setValue(QStringLiteral("CAT"), QStringLiteral("2"));
    line.setValue(QStringLiteral("OMSCHRIJVING"), description);
    line.setValue(QStringLiteral("BEDRAG"), qint64(10));
    line.setValue(QStringLiteral("AANGEVER"), QString::number(m_call.declarant));
    const int row = m_model->rowCount();
    if (!m_model->insertRecord(row, line))
        throw std::runtime_error(m_model->lastError().text().toStdString());
    m_view->setCurrentIndex(m_model->index(row, 2));
    // Leaving the row submits it; the model reads the stored row back.
    m_model->submit();
    if (m_model->lastError().isValid() && m_model->lastError().type() != QSqlError::NoError)
        throw std::runtime_error(m_model->lastError().text().toStdString());
}

// Does nothing in the light window, which has no progress bar. A negative maximum keeps the
// present one.
void PlainWindow::showProgress(int value, int maximum)
{
    if (!m_progress)
        return;
    // The maximum goes first because QProgressBar ignores a value outside its range: with a range
    // of 0 to 100, a value of 150 for a new maximum of 200 would otherwise be lost.
    if (maximum >= 0)
        m_progress->setMaximum(maximum);
    m_progress->setValue(value);
}

PlainTimes plainCall(QSqlDatabase& db, const PlainCall& call, Clock::time_point start)
{
    PlainTimes times;
    // Returns after the paint, including the scroll to the bottom when asked for. The caller sets
    // the start, so work done before this call, such as connecting, can be part of the time.
    PlainWindow window(db, call);
    times.paintedMs = millisecondsBetween(start, Clock::now());
    // Counted after the clock is read, so that counting is not timed, and before the close, which
    // destroys what is counted.
    times.rows = window.rows();
    times.widgets = window.widgets();
    if (call.closeByF12)
        window.closeByF12();
    return times;
}

} // namespace bench
