#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

// The text fonts bundled with the program. Qt 6.4 cannot switch a font's tabular figures on, so
// digits that must not jitter as they change (clocks, places, distances) are drawn in a font
// whose default figures all have one width: DejaVu Sans Mono, regular and bold.
class Fonts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString monospacedFamily READ monospacedFamily CONSTANT FINAL)

public:
    using QObject::QObject;

    // Registers the bundled faces (once) and returns their family, so the figures keep their
    // widths on a machine without the font installed.
    [[nodiscard]] static QString monospacedFamily();
};
