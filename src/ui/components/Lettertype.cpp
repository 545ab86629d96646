/*
 * Builds a font of the designed face, or of a DejaVu face when heeftLettertype does not find it.
 * That answer is cached for the life of the process, so a family installed later is not noticed.
 */
#include "ui/components/Lettertype.h"

#include <QFontDatabase>
#include <QHash>

namespace ui {

bool heeftLettertype(const QString& family)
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

QFont lettertype(const QString& ontwerp, int pixelHoogte, bool vet)
{
    const bool vasteBreedte = ontwerp == QLatin1String("Courier New");
    QFont font;
    font.setFamily(heeftLettertype(ontwerp) ? ontwerp
                   : vasteBreedte           ? QStringLiteral("DejaVu Sans Mono")
                                            : QStringLiteral("DejaVu Sans"));
    // The hint follows the design and not the face chosen, so Qt still looks for the right kind of
    // font should the DejaVu face be absent too.
    font.setStyleHint(vasteBreedte ? QFont::TypeWriter : QFont::SansSerif);
    font.setPixelSize(pixelHoogte);
    font.setBold(vet);
    return font;
}

} // namespace ui
