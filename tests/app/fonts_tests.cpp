#include "theme/fonts.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Fonts, TheFiguresFontIsBundledInBothWeights)
{
    for (const QString &face : {u":/Catchboard/fonts/DejaVuSansMono.ttf"_s, u":/Catchboard/fonts/DejaVuSansMono-Bold.ttf"_s}) {
        SCOPED_TRACE(face.toStdString());
        EXPECT_TRUE(QFile::exists(face));
    }
    EXPECT_EQ(Fonts::monospacedFamily(), u"DejaVu Sans Mono"_s);
}

TEST(Fonts, EveryDigitOfTheFiguresFontTakesOneWidth)
{
    // A clock or a distance that changes must not shift: the ten figures, regular and bold, draw
    // in the bundled face (no fallback) and advance alike.
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        QFont font(Fonts::monospacedFamily());
        font.setPixelSize(28);
        font.setBold(bold);
        const QFontMetricsF metrics(font);
        const QString digits = u"0123456789"_s;
        for (const QChar digit : digits)
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(digit), metrics.horizontalAdvance(u'0')) << char(digit.unicode());

        QTextLayout layout(digits, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns())
            EXPECT_EQ(run.rawFont().familyName(), Fonts::monospacedFamily());
    }
}
