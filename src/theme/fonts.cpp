/*
 * Loads both bundled faces on the first call and answers later calls from the cached family name.
 */
#include "theme/fonts.h"

#include <QFontDatabase>

using namespace Qt::StringLiterals;

QString Fonts::monospacedFamily()
{
    static const QString family = [] {
        QString registered;
        for (const QString &face : {u":/Catchboard/fonts/DejaVuSansMono.ttf"_s, u":/Catchboard/fonts/DejaVuSansMono-Bold.ttf"_s}) {
            const QStringList families = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(face));
            // The first face to load names the family; the loop continues so the bold is
            // registered too.
            if (registered.isEmpty() && !families.isEmpty())
                registered = families.constFirst();
        }
        return registered.isEmpty() ? u"DejaVu Sans Mono"_s : registered;
    }();
    return family;
}
