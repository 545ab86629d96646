#include "ui/components/Fonts.h"

#include <QFontDatabase>
#include <QHash>

namespace ui {

bool hasFontFamily(const QString& family)
{
    // Fonts are only built on the GUI thread, so a plain cache will do.
    static QHash<QString, bool> bekend;
    const auto it = bekend.constFind(family);
    if (it != bekend.constEnd())
        return *it;
    const bool aanwezig = QFontDatabase::families().contains(family, Qt::CaseInsensitive);
    bekend.insert(family, aanwezig);
    return aanwezig;
}

QFont designedFont(const QString& designFamily, int pixelHeight, bool bold)
{
    const bool fixedWidth = designFamily == QLatin1String("Courier New");
    QFont font;
    font.setFamily(hasFontFamily(designFamily) ? designFamily
                   : fixedWidth                ? QStringLiteral("DejaVu Sans Mono")
                                               : QStringLiteral("DejaVu Sans"));
    font.setStyleHint(fixedWidth ? QFont::TypeWriter : QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

} // namespace ui
