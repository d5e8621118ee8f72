#pragma once

// The chip that tells the room whether the session is published live.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

class WindowContext;
Q_MOC_INCLUDE("app/windowcontext.h")

struct BroadcastInputs
{
    bool connecting = false;
    bool publishing = false;
    bool enabled = false;
    QString eventName{};
    QString status{};
};

struct BroadcastChip
{
    bool publishing = false; // green dot; orange otherwise
    QString statusLine{};      // "Connecting…", "Live · " + event, "Not updating online", "Local only · Connect"
    bool captionShown = false;
    QString caption{};         // "Updates received online", or the broadcast's status
    friend bool operator==(const BroadcastChip &, const BroadcastChip &) = default;
};

[[nodiscard]] BroadcastChip broadcastChip(const BroadcastInputs &in);

class BroadcastIndicatorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(WindowContext *context READ context WRITE setContext NOTIFY contextChanged FINAL)
    Q_PROPERTY(bool publishing READ publishing NOTIFY chipChanged FINAL)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY chipChanged FINAL)
    Q_PROPERTY(bool captionShown READ captionShown NOTIFY chipChanged FINAL)
    Q_PROPERTY(QString caption READ caption NOTIFY chipChanged FINAL)

public:
    explicit BroadcastIndicatorModel(QObject *parent = nullptr);

    [[nodiscard]] WindowContext *context() const;
    void setContext(WindowContext *context);

    [[nodiscard]] const BroadcastChip &chip() const { return m_chip; }
    [[nodiscard]] bool publishing() const { return m_chip.publishing; }
    [[nodiscard]] QString statusLine() const { return m_chip.statusLine; }
    [[nodiscard]] bool captionShown() const { return m_chip.captionShown; }
    [[nodiscard]] QString caption() const { return m_chip.caption; }

Q_SIGNALS:
    void contextChanged();
    void chipChanged();

private:
    void refresh();

    QPointer<WindowContext> m_context;
    QList<QMetaObject::Connection> m_inputs;
    BroadcastChip m_chip;
};
