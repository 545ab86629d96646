#include "ui/components/OwnErrors.h"

#include "core/Errors.h"
#include "db/Field.h"
#include "ui/dbaware/DBEdit.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/dbaware/DBGridInplaceEdit.h"

#include <QWidget>

#include <typeinfo>

namespace ui {

namespace {

// The grid hears what it refused before the text is gone, to say why.
void tellRefused(DBGrid* grid, const QString& text)
{
    if (grid && grid->onRefused)
        grid->onRefused(text);
}

} // namespace

const QColor TOwnError::Red(255, 0, 0);

bool TOwnError::CheckForError(const std::exception& E, QWidget* Form)
{
    bool handled = false;
    QWidget* activeControl = Form ? Form->focusWidget() : nullptr;
    if (!activeControl)
        return false;

    const bool inputError =
        typeid(E) == typeid(core::ConvertError) || typeid(E) == typeid(core::InputMaskError);
    if (!inputError)
        return false;

    // Exact classes, by the C++ type itself: a derived class is another
    // class even when it adds no meta-object of its own.
    const std::type_info& cls = typeid(*activeControl);
    if (cls == typeid(DBGridInplaceEdit)) {
        auto* editor = static_cast<DBGridInplaceEdit*>(activeControl);
        tellRefused(editor->grid(), editor->text());
        editor->clear();
        editor->setColor(Red);
        handled = true;
    } else if (auto* edit = qobject_cast<DBEdit*>(activeControl); edit && edit->field()) {
        if (edit->onRefused)
            edit->onRefused(edit->text());
        try {
            // Clearing needs the row in edit; when that fails the failure
            // that arrived is reported instead, and nothing leaves here.
            edit->field()->clear();
            edit->reset();
            edit->setColor(Red);
            handled = true;
        } catch (...) {
            handled = false;
        }
    }

    if (cls == typeid(DBGrid)) {
        auto* grid = static_cast<DBGrid*>(activeControl);
        try {
            DBGridInplaceEdit* editor = grid->inplaceEditor();
            if (!editor)
                throw core::AssertionFailed("The grid has no cell editor");
            tellRefused(grid, editor->text());
            editor->clear();
            db::Field* field = grid->selectedField();
            if (!field)
                throw core::AssertionFailed("The grid has no selected field");
            field->clear();
            editor->setColor(Red);
            handled = true;
        } catch (...) {
            handled = false;
        }
    }
    return handled;
}

} // namespace ui
