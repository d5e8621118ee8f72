#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

#include <optional>

// The symbol names the views use ("gearshape.fill", "figure.rower") and the Material Icons
// ligature that draws each. The font turns a ligature's letters into one glyph, so a view shows
// a symbol as text in the icon font. Every name a view uses must be in the table: the tests walk
// the views and the view models for names and fail on one that is missing.
namespace SymbolTable {

[[nodiscard]] std::optional<QString> ligature(QStringView symbol);
[[nodiscard]] QStringList symbols(); // every name the table knows

} // namespace SymbolTable

class Icons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT FINAL)

public:
    using QObject::QObject;

    // Registers the icon font bundled with the program (once) and returns its family, so the
    // program draws its symbols whether or not the font is installed.
    [[nodiscard]] static QString fontFamily();

    // The text that draws `symbol` in fontFamily; empty for a name the table lacks.
    Q_INVOKABLE [[nodiscard]] QString glyph(const QString &symbol) const;
};
