#pragma once

#include "shell/windowmodel.h"

#include <QString>
#include <QUuid>
#include <QtQml/qqml.h>

#include <optional>

// What a session window does of its own accord as the session and the display settings change,
// and the overlays it lays over its content: the race countdown and "Syncing session to Live…".
// Every reaction writes only window state or a display setting; none runs when the window is
// first shown.
class WindowReactions : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool countdownShown READ countdownShown NOTIFY overlaysChanged FINAL)
    // While the count runs the overlay takes the pointer (the race control panel excepted);
    // during the start signal clicks pass through to the window.
    Q_PROPERTY(bool countdownBlocksInput READ countdownBlocksInput NOTIFY overlaysChanged FINAL)
    Q_PROPERTY(int countdownNumber READ countdownNumber NOTIFY overlaysChanged FINAL)
    Q_PROPERTY(bool showGo READ showGo NOTIFY overlaysChanged FINAL)

public:
    explicit WindowReactions(QObject *parent = nullptr);

    [[nodiscard]] bool countdownShown() const;
    [[nodiscard]] bool countdownBlocksInput() const;
    [[nodiscard]] int countdownNumber() const;
    [[nodiscard]] bool showGo() const;

    // The countdown's "Cancel start": the store stops the start and keeps no result.
    Q_INVOKABLE void cancelStart();

Q_SIGNALS:
    void overlaysChanged();

private:
    void followInputs(WindowContext &context) override;
    void refresh() override;
    void zoomModeChanged();
    void phaseChanged();
    void resultsChanged();
    void teamViewChanged();

    // The overlays as the view was last told of them.
    struct Overlays
    {
        bool countdownShown = false;
        bool countdownBlocksInput = false;
        int countdownNumber = 0;
        bool showGo = false;

        friend bool operator==(const Overlays &, const Overlays &) = default;
    };
    [[nodiscard]] Overlays overlays() const;

    bool m_wasActive = false;
    std::optional<QUuid> m_latestId;
    Overlays m_shown;
};
