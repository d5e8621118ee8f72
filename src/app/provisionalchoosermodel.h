#pragma once

#include "app/windowmodel.h"

#include <QtQml/qqml.h>

// The window's first screen until the account's session chooser takes its place: the local
// choices only. Each opens a new session in the window and puts the chooser away.
class ProvisionalChooserModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged FINAL) // refused while the session is busy

public:
    explicit ProvisionalChooserModel(QObject *parent = nullptr);

    [[nodiscard]] bool enabled() const { return m_enabled; }

    Q_INVOKABLE void newCompetition();  // a race run without publishing
    Q_INVOKABLE void newGroupWorkout(); // the room rows one workout or a queue
    Q_INVOKABLE void openDemo();        // a race on simulated ergs, no hardware needed

Q_SIGNALS:
    void enabledChanged();

private:
    enum class Choice { competition, groupWorkout, demo };
    void open(Choice choice);
    void followInputs(WindowContext &context) override;
    void refresh() override;

    bool m_enabled = false;
};
