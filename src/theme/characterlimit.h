#pragma once

#include <QValidator>
#include <QVariantMap>
#include <QtQml/qqml.h>

// Holds a text field to a number of characters as a reader counts them (a letter with its
// accents, an emoji with its modifiers: one each), the measure the models cut their texts by.
// TextInput's own maximumLength counts UTF-16 units: it would refuse part of a name the model
// keeps whole, and cut a longer kept one as soon as the field shows it. An edit that would pass
// the limit keeps only as much of what it put in as fits, as maximumLength does: the characters
// put in last, just before the cursor, give way, never those already there.
class CharacterLimitValidator : public QValidator
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CharacterLimit)
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged FINAL)

public:
    using QValidator::QValidator;

    [[nodiscard]] int limit() const { return m_limit; } // 0: no limit
    void setLimit(int limit);

    // Always Acceptable: an edit is cut to the limit, never refused or held as intermediate
    // (a field with intermediate input would not end its edit on Return).
    State validate(QString &input, int &pos) const override;
    // The same cut for a text area, which takes no validator: the text an edit ending at
    // `cursor` leaves, as "text", and where the cursor then stands, as "cursor".
    Q_INVOKABLE [[nodiscard]] QVariantMap fitted(const QString &text, int cursor) const;

Q_SIGNALS:
    void limitChanged();

private:
    int m_limit = 0;
};
