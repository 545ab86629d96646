// The window's key preview: every key comes to the window before the focused
// control. The same application-wide filter, installed while the window is
// shown (TFrm_Hoofd::showEvent), sees the presses on the menu bar and the tab
// bar and the focus coming to the totals and the memo, which the window acts
// on first.
#include "ui/main/TFrm_Hoofd.h"

#include "ui/components/GeneralRoutines.h"
#include "ui/components/Guard.h"
#include "ui/dbaware/DBEdit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace ui {

bool TFrm_Hoofd::FormKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F1:
        ui::OpenHelpBestand();
        break;
    case Qt::Key_F12:
        QTimer::singleShot(0, this, [this] { closeByOwnCommand(); });
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // After the focused control has had the key, the focus moves on.
        QTimer::singleShot(0, this, [this] { focusNextPrevChild(true); });
        break;
    case Qt::Key_Up:
        QTimer::singleShot(0, this, [this] { focusNextPrevChild(false); });
        break;
    // A page change that was refused (a failure said in its box) takes the
    // key: the grid would page on with the same line and meet the failure
    // again.
    case Qt::Key_PageDown:
        return !choosePage((PageControl1->currentIndex() + 1) % PageControl1->count());
    case Qt::Key_PageUp:
        return !choosePage((PageControl1->currentIndex() + PageControl1->count() - 1) %
                           PageControl1->count());
    default:
        break;
    }
    return false; // otherwise never swallowed
}

bool TFrm_Hoofd::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Key preview: each key once, at its first receiver, before it. An
        // unhandled key travels on to the parents as the same event object,
        // which must not be previewed again. The address alone does not
        // tell: keys typed ahead are made one after another in the same
        // place. A key is the one previewed only while it travels, that is
        // when it comes to the parent of the widget that had it last.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != this)
            break;
        const bool travelling =
            event == m_previewedKey && m_previewedBy && widget == m_previewedBy->parentWidget();
        m_previewedBy = widget;
        if (!travelling) {
            m_previewedKey = event;
            auto* key = static_cast<QKeyEvent*>(event);
            bool swallow = false;
            ui::runGuarded([&] { swallow = FormKeyDown(key); });
            // Alt alone enters the menu bar: a window-manager command.
            if (key->key() == Qt::Key_Alt)
                ui::runGuarded([this] { WMSysCommand(); });
            if (swallow)
                return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (watched == MainMenu1) {
            ui::runGuarded([this] { WMSysCommand(); });
        } else if (watched == PageControl1->tabBar()) {
            // The tab bar changes the page on press; the "changing" step must
            // run first and may stop the change.
            const int target = PageControl1->tabBar()->tabAt(
                static_cast<QMouseEvent*>(event)->position().toPoint());
            if (target >= 0 && target != PageControl1->currentIndex()) {
                ui::runGuarded([&] { choosePage(target); });
                return true;
            }
        }
        break;
    case QEvent::FocusIn:
        if (watched == Memo_Gerestitueerde)
            ui::runGuarded([this] { Memo_GerestitueerdeEnter(); });
        else if (watched == DBEdit1 || watched == DBEdit2 || watched == DBEdit5 ||
                 watched == DBEdit6)
            ui::runGuarded([this] { DBEdit1Enter(); });
        break;
    case QEvent::EnterWhatsThisMode:
        ui::runGuarded([this] { WMSysCommand(); });
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ui
