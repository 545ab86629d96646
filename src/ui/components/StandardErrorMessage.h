// The standard exception report: what the user sees for a failure that no
// routine caught and no correction dealt with.
#pragma once

#include <QString>

#include <exception>

namespace ui {

// The report's text: the message of the innermost nested failure, with a
// full stop appended unless the message is empty or its last character has a
// code of 46 ('.') or lower (a full stop, comma, space, ...).
QString standardErrorText(const std::exception& e);

// Shows that text in an error box with one OK button, captioned with the
// module's title, through ui::showBox.
void showStandardErrorMessage(const std::exception& e);

} // namespace ui
