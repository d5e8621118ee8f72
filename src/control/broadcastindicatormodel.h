#pragma once

#include "shell/windowmodel.h"

#include <QString>
#include <QtQml/qqml.h>

// What the broadcast chip reads of the session's broadcast.
struct BroadcastChipInputs
{
    bool connecting = false;
    bool isPublishing = false;
    bool enabled = false;
    QString eventName{};
    QString status{};
};

struct BroadcastChip
{
    bool publishing = false; // green dot, else orange
    QString statusLine{};
    bool showsCaption = false;
    QString captionLine{};
    friend bool operator==(const BroadcastChip &, const BroadcastChip &) = default;
};

// The chip of the collapsed header that says whether the session is published live; a click on
// it opens the broadcast settings.
class BroadcastIndicatorModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool publishing READ publishing NOTIFY chipChanged FINAL)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY chipChanged FINAL)
    Q_PROPERTY(bool showsCaption READ showsCaption NOTIFY chipChanged FINAL)
    Q_PROPERTY(QString captionLine READ captionLine NOTIFY chipChanged FINAL)

public:
    explicit BroadcastIndicatorModel(QObject *parent = nullptr);

    [[nodiscard]] bool publishing() const { return m_chip.publishing; }
    [[nodiscard]] QString statusLine() const { return m_chip.statusLine; }
    [[nodiscard]] bool showsCaption() const { return m_chip.showsCaption; }
    [[nodiscard]] QString captionLine() const { return m_chip.captionLine; }

    [[nodiscard]] static BroadcastChip chip(const BroadcastChipInputs &in);

    // The chip's button: the broadcast settings sheet.
    Q_INVOKABLE void openBroadcastSettings();

Q_SIGNALS:
    void chipChanged();

private:
    void followInputs(WindowContext &context) override;
    void refresh() override;

    BroadcastChip m_chip = chip({});
};
