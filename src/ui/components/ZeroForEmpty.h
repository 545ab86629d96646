// A read-only total without a value shows "0", as the overview shows it when
// the page opens, also when the totals row changes while the page stands
// open (the category 4 total being typed in puts the row into edit, and the
// other totals read their empty fields again).
#pragma once

#include <QObject>

class QLineEdit;

namespace ui {

class ZeroForEmpty : public QObject
{
    Q_OBJECT

public:
    // Follows `edit` from now on, as long as it is read-only.
    static void follow(QLineEdit* edit);

private:
    explicit ZeroForEmpty(QLineEdit* edit);
    void fill();

    QLineEdit* m_edit;
};

} // namespace ui
