#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

class WindowContext;
Q_MOC_INCLUDE("app/windowcontext.h")

// The window's first screen until the account's session chooser takes its place: the local
// choices only. Each opens a new session in the window and puts the chooser away.
class ProvisionalChooserModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(WindowContext *context READ context WRITE setContext NOTIFY contextChanged FINAL)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged FINAL) // refused while the session is busy

public:
    explicit ProvisionalChooserModel(QObject *parent = nullptr);

    [[nodiscard]] WindowContext *context() const { return m_context; }
    void setContext(WindowContext *context);
    [[nodiscard]] bool enabled() const { return m_enabled; }

    Q_INVOKABLE void newCompetition();  // a race run without publishing
    Q_INVOKABLE void newGroupWorkout(); // the room rows one workout or a queue
    Q_INVOKABLE void openDemo();        // a race on simulated ergs, no hardware needed

Q_SIGNALS:
    void contextChanged();
    void enabledChanged();

private:
    enum class Choice { competition, groupWorkout, demo };
    void open(Choice choice);
    void refresh();

    QPointer<WindowContext> m_context;
    QMetaObject::Connection m_phase;
    QMetaObject::Connection m_warmup;
    bool m_enabled = false;
};
