/*
 * Follows an icon name from its use to its drawing. Names gathered from the QML text and from
 * HeaderRules must have a ligature in SymbolTable, and each ligature in that table must shape to a
 * single glyph of the icon font.
 */
#include "control/headerrules.h"
#include "theme/icons.h"

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every symbol name the views spell out: `symbol: "…"` in the QML under src/.
QStringList symbolsInViews()
{
    // Only a literal right after the colon matches: `symbol: on ? "a" : "b"` yields no name.
    static const QRegularExpression use(uR"re(symbol:\s*"([^"]+)")re"_s);
    QStringList names;
    QDirIterator files(QStringLiteral(KEELWISE_SOURCE_DIR "/src"), {u"*.qml"_s}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto &match : use.globalMatch(text))
            names.append(match.captured(1));
    }
    return names;
}

} // namespace

TEST(Icons, EverySymbolAViewOrAViewModelNamesIsInTheTable)
{
    QStringList used = symbolsInViews();
    // Checked before the HeaderRules names join the list, as they would hide a scan that matched
    // nothing.
    ASSERT_FALSE(used.isEmpty()) << "the scan found no view";
    for (SessionKind kind : {SessionKind::event, SessionKind::localEvent, SessionKind::groupWorkout})
        used.append(HeaderRules::setupSymbol(kind));
    for (const QString &name : used)
        EXPECT_TRUE(SymbolTable::ligature(name).has_value()) << "no icon for \"" << name.toStdString() << '"';
}

TEST(Icons, EveryLigatureDrawsOneGlyphOfTheBundledFont)
{
    QFont font(Icons::fontFamily());
    font.setPixelSize(24);
    for (const QString &symbol : SymbolTable::symbols()) {
        // Relies on symbols() listing only names that ligature() knows; an empty optional must not
        // be dereferenced.
        const QString ligature = *SymbolTable::ligature(symbol);
        QTextLayout layout(ligature, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        qsizetype glyphs = 0;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            // Qt can fall back to another font, whose lone glyph would still satisfy the count
            // below.
            EXPECT_EQ(run.rawFont().familyName(), Icons::fontFamily()) << symbol.toStdString();
            glyphs += run.glyphIndexes().size();
        }
        // Unjoined text draws letter by letter: "settings" would count eight glyphs.
        EXPECT_EQ(glyphs, 1) << symbol.toStdString() << " → " << ligature.toStdString()
                             << " is not one of the font's ligatures";
    }
}

TEST(Icons, AMissingNameDrawsNothing)
{
    const Icons icons;
    EXPECT_TRUE(icons.glyph(u"no.such.symbol"_s).isEmpty());
    EXPECT_EQ(icons.glyph(u"gearshape.fill"_s), u"settings"_s);
}
