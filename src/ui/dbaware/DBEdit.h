// A data-aware edit: shows one field of a DataSource's current row and
// writes what the user types back into it. Typing puts the row into edit;
// the text goes into the field when the user presses Enter, leaves the edit,
// or the row is posted (the dataset asks for it first). A text the field
// refuses (not a number, for an integer field) raises the field's conversion
// error through the application-wide handler.
#pragma once

#include "db/DataSource.h"
#include "db/Field.h"
#include "ui/dbaware/EditWriterLink.h"

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <QString>

#include <functional>

namespace ui {

class DBEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DBEdit(QWidget* parent = nullptr);
    ~DBEdit() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return m_source; }
    db::DataSet* dataSet() const;
    void setDataField(const QString& fieldName);
    // The field shown, or null when the dataset is closed or lacks it.
    db::Field* field() const;

    // Read-only (QLineEdit::setReadOnly): the edit shows the field and
    // never changes it.

    QColor color() const;
    void setColor(const QColor& color);

    // Writes a pending typed text into the field.
    void updateData();
    // Shows the field's current value again, dropping what was typed.
    void reset();

    // Told the text the field refused, before it is cleared (see
    // TOwnError::CheckForError), so that the user can be told why.
    std::function<void(const QString& refusedText)> onRefused;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();

    QPointer<db::DataSource> m_source;
    EditWriterLink m_editWriter{[this] { updateData(); }};
    QString m_fieldName;
    bool m_modified = false;
};

} // namespace ui
