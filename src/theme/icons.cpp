/*
 * Turns a symbol name into text that the icon font draws as a picture. The two halves are
 * independent: a constant table searched by name, and a font registered on first use. glyph() and
 * symbols() both read that one table, so a new row serves lookup and listing alike. glyph() does
 * not register the font, so its text becomes a picture only when drawn in the family that
 * fontFamily() returns.
 */
#include "theme/icons.h"

#include <QFontDatabase>

#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Design name → Material Icons ligature. The nearest Material drawing stands in where the two
// sets differ ("car.side.fill", the race symbol, is a racing flag's neighbour "directions_car").
constexpr std::pair<std::u16string_view, std::u16string_view> kSymbols[] = {
    {u"antenna.radiowaves.left.and.right", u"cell_tower"},
    {u"arrow.clockwise", u"refresh"},
    {u"arrow.counterclockwise", u"replay"},
    {u"arrow.left", u"arrow_back"},
    {u"arrow.up.right", u"north_east"},
    {u"backward.end", u"skip_previous"},
    {u"backward.end.fill", u"skip_previous"},
    {u"books.vertical", u"library_books"},
    {u"captions.bubble.fill", u"closed_caption"},
    {u"car.side.fill", u"directions_car"},
    {u"checklist", u"checklist"},
    {u"checkmark", u"check"},
    {u"checkmark.circle.fill", u"check_circle"},
    {u"checkmark.seal", u"verified"},
    {u"checkmark.seal.fill", u"verified"},
    {u"chevron.down", u"expand_more"},
    {u"chevron.left", u"chevron_left"},
    {u"chevron.right", u"chevron_right"},
    {u"chevron.up", u"expand_less"},
    {u"circle", u"radio_button_unchecked"},
    {u"circle.dashed", u"donut_large"},
    {u"cloud", u"cloud"},
    {u"desktopcomputer", u"desktop_windows"},
    {u"doc.on.doc", u"content_copy"},
    {u"ellipsis", u"more_horiz"},
    {u"exclamationmark.circle", u"error_outline"},
    {u"exclamationmark.circle.fill", u"error"},
    {u"exclamationmark.triangle.fill", u"warning"},
    {u"figure.rower", u"rowing"},
    {u"flag.checkered", u"sports_score"},
    {u"folder", u"folder"},
    {u"forward.end.fill", u"skip_next"},
    {u"gearshape.fill", u"settings"},
    {u"line.3.horizontal", u"menu"},
    {u"list.bullet.rectangle", u"list_alt"},
    {u"lock.fill", u"lock"},
    {u"megaphone.fill", u"campaign"},
    {u"pause.fill", u"pause"},
    {u"pencil", u"edit"},
    {u"person", u"person_outline"},
    {u"person.3", u"groups"},
    {u"person.3.fill", u"groups"},
    {u"person.crop.circle", u"account_circle"},
    {u"person.crop.circle.fill", u"account_circle"},
    {u"play.fill", u"play_arrow"},
    {u"play.rectangle", u"slideshow"},
    {u"plus", u"add"},
    {u"plus.circle", u"add_circle_outline"},
    {u"plus.circle.fill", u"add_circle"},
    {u"rectangle.stack", u"layers"},
    {u"repeat", u"repeat"},
    {u"sailboat.fill", u"sailing"},
    {u"sidebar.left", u"view_sidebar"},
    {u"slider.horizontal.3", u"tune"},
    {u"speaker.wave.2.fill", u"volume_up"},
    {u"star.fill", u"star"},
    {u"stop.fill", u"stop"},
    {u"trash", u"delete_outline"},
    {u"viewfinder", u"center_focus_strong"},
    {u"water.waves", u"waves"},
    {u"xmark", u"close"},
    {u"xmark.circle.fill", u"cancel"},
};

} // namespace

std::optional<QString> SymbolTable::ligature(QStringView symbol)
{
    for (const auto &[name, drawn] : kSymbols) {
        // The whole name must match, case included: "gearshape.fill" gives "settings", while
        // "gearshape" alone matches no row.
        if (symbol == QStringView(name.data(), qsizetype(name.size())))
            return QString::fromUtf16(drawn.data(), qsizetype(drawn.size()));
    }
    // No value, rather than an empty string, lets a caller tell a missing name from a found one.
    return std::nullopt;
}

QStringList SymbolTable::symbols()
{
    QStringList names;
    names.reserve(qsizetype(std::size(kSymbols)));
    // Table order is kept, and names that share a drawing each appear: "person.3" and
    // "person.3.fill" both stand for "groups".
    for (const auto &entry : kSymbols)
        names.append(QString::fromUtf16(entry.first.data(), qsizetype(entry.first.size())));
    return names;
}

QString Icons::fontFamily()
{
    // The static's initializer runs once, so its outcome, the fallback name included, holds until
    // the program ends.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(u":/Catchboard/fonts/MaterialIcons-Regular.ttf"_s);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // A font that fails to load has an id of -1 and no families; the fixed name then leaves
        // the choice to an installed font.
        return families.isEmpty() ? u"Material Icons"_s : families.constFirst();
    }();
    return family;
}

QString Icons::glyph(const QString &symbol) const
{
    // The missing case becomes an empty string here, so a view given an unknown name shows nothing
    // instead of the name's letters.
    return SymbolTable::ligature(symbol).value_or(QString());
}
