#include "ui/dbaware/DBEdit.h"

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "ui/dbaware/CharacterLimit.h"
#include "ui/dbaware/DataAwareFailures.h"
#include "ui/dbaware/DataSourceLink.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>

namespace ui {

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { m_modified = true; });
}

DBEdit::~DBEdit() = default;

db::DataSet* DBEdit::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void DBEdit::setDataSource(db::DataSource* source)
{
    DataSourceHandlers handlers;
    handlers.changed = [this] {
        if (!m_modified)
            showField();
    };
    handlers.stateChanged = [this](db::DataSetState state) {
        // Once the row is stored or dropped, what was typed is gone too.
        if (state != db::DataSetState::Edit && state != db::DataSetState::Insert)
            m_modified = false;
        showField();
    };
    bindDataSource(this, m_source, m_editWriter, source, handlers);
    m_editWriter.follow(dataSet());
    showField();
}

void DBEdit::setDataField(const QString& fieldName)
{
    m_fieldName = fieldName;
    showField();
}

db::Field* DBEdit::field() const
{
    db::DataSet* ds = dataSet();
    return ds && ds->active() && !m_fieldName.isEmpty() ? ds->findField(m_fieldName) : nullptr;
}

QColor DBEdit::color() const
{
    return palette().color(QPalette::Base);
}

void DBEdit::setColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void DBEdit::showField()
{
    if (m_modified)
        return;
    db::Field* f = field();
    // While the user is in the edit it shows the plain value to change;
    // otherwise the value as the field displays it.
    const QString text = !f                            ? QString()
                         : hasFocus() && !isReadOnly() ? f->editText()
                                                       : f->displayText();
    if (text != QLineEdit::text())
        setText(text);
}

void DBEdit::updateData()
{
    if (!m_modified)
        return;
    db::Field* f = field();
    if (!f)
        return;
    f->setText(text());
    m_modified = false;
    showField();
}

void DBEdit::reset()
{
    m_modified = false;
    showField();
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    runDataAware([&] {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            updateData();
            event->ignore(); // the window may use Enter too
            return;
        case Qt::Key_Escape:
            reset();
            event->ignore();
            return;
        default:
            break;
        }
        const QString typed = event->text();
        // The typed character as a whole: a pair of surrogates (an emoji) is
        // one printable character, neither half is.
        const char32_t first = typed.isEmpty() ? 0 : typed.toUcs4().value(0);
        const bool changes =
            !isReadOnly() && ((first != 0 && (QChar::isPrint(first) || first == 8)) ||
                              event->key() == Qt::Key_Delete);
        db::Field* f = field();
        if (changes && f) {
            if (f->readOnly() || f->isCalculated())
                return;
            db::DataSet* ds = f->dataSet();
            // The first change of the text puts the row into edit.
            if (!ds->editing())
                ds->edit();
            if (f->type() == db::FieldType::String && f->size() > 0)
                setCharacterLimit(this, f->size());
        }
        QLineEdit::keyPressEvent(event);
    });
}

void DBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    showField();
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Another window taking the focus (a message box) is no leaving.
    const bool leaving =
        event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    try {
        if (leaving)
            updateData();
        showField();
    } catch (...) {
        // The text was refused: the focus comes back, so that the user can
        // correct it and the failure is seen from here.
        setFocus(Qt::OtherFocusReason);
        db::reportFailure(std::current_exception());
    }
}

} // namespace ui
