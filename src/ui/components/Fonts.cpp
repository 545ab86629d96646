/*
 * Chooses one installed family for a designed face, looking each name up through a cache that
 * lasts as long as the process.
 */
#include "ui/components/Fonts.h"

#include <QFontDatabase>
#include <QHash>

namespace ui {

bool hasFontFamily(const QString& family)
{
    // Fonts are only built on the GUI thread, so a plain cache will do.
    static QHash<QString, bool> known;
    // Absent families are cached too, so a font installed later goes unnoticed. Keys are
    // case-sensitive, though the database comparison is not.
    const auto it = known.constFind(family);
    if (it != known.constEnd())
        return *it;
    const bool present = QFontDatabase::families().contains(family, Qt::CaseInsensitive);
    known.insert(family, present);
    return present;
}

QFont designedFont(const QString& designFamily, int pixelHeight, bool bold)
{
    const bool fixedWidth = designFamily == QLatin1String("Courier New");
    QFont font;
    font.setFamily(hasFontFamily(designFamily) ? designFamily
                   : fixedWidth                ? QStringLiteral("DejaVu Sans Mono")
                                               : QStringLiteral("DejaVu Sans"));
    // Guides Qt's matching should the DejaVu family be absent as well.
    font.setStyleHint(fixedWidth ? QFont::TypeWriter : QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

} // namespace ui
