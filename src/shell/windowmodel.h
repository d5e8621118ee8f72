#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <utility>

class SavedSetups;
class SessionBinding;
class SessionMonitors;
class SessionQueue;
class SessionReadiness;
class SessionResults;
class SessionRoster;
class SessionRun;
class SessionStore;
class SessionWarmup;
class SetupSandbox;
class WindowContext;
Q_MOC_INCLUDE("shell/windowcontext.h")

// A view model that follows its window's context (`context: root.context` in the view): every
// view model reaches its window this way, and the session's areas through the accessors below.
// Setting another context drops the connections made for the old one, lets the model connect to
// the new one's stores (followInputs), says contextChanged and refreshes. A model compares before
// it emits: its view hears only of values that moved, each property by its own NOTIFY signal or
// by an area signal its header names with the properties it covers.
class WindowModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(WindowContext *context READ context WRITE setContext NOTIFY contextChanged FINAL)

public:
    explicit WindowModel(QObject *parent = nullptr);

    // Out of line: reading the QPointer needs WindowContext complete, which not every includer has.
    [[nodiscard]] WindowContext *context() const;
    void setContext(WindowContext *context);
    // The window's session store; null without a context.
    [[nodiscard]] SessionStore *store() const;
    // The store's setup-editing sandbox; null without a context.
    [[nodiscard]] SetupSandbox *sandbox() const;
    // The store's live binding; null without a context.
    [[nodiscard]] SessionBinding *binding() const;
    // The window's roster; null without a context.
    [[nodiscard]] SessionRoster *roster() const;
    // The run of the window's session; null without a context.
    [[nodiscard]] SessionRun *run() const;
    // The window's saved setups; null without a context.
    [[nodiscard]] SavedSetups *setups() const;
    // The warm-up of the window's session; null without a context.
    [[nodiscard]] SessionWarmup *warmup() const;
    // The results of the window's session; null without a context.
    [[nodiscard]] SessionResults *results() const;
    // The monitors as the window's session sees them; null without a context.
    [[nodiscard]] SessionMonitors *monitors() const;
    // The group-workout queue of the window's session; null without a context.
    [[nodiscard]] SessionQueue *queue() const;
    // The readiness of the window's session to start; null without a context.
    [[nodiscard]] SessionReadiness *readiness() const;

Q_SIGNALS:
    void contextChanged();

protected:
    // Connects the model to the context's stores, each through follow(), so the next context
    // change drops the connections again.
    virtual void followInputs(WindowContext &context);
    // Reads the context anew; called after every context change, the context possibly null.
    virtual void refresh();

    // A connection that lasts while the context does: `slot` is a member of the model or a
    // functor run with the model as its context object.
    template<class Sender, class Signal, class Model, class... Args>
    void follow(const Sender *sender, Signal signal, void (Model::*slot)(Args...))
    {
        m_inputs.append(connect(sender, signal, static_cast<Model *>(this), slot));
    }
    template<class Sender, class Signal, class Functor>
    void follow(const Sender *sender, Signal signal, Functor functor)
    {
        m_inputs.append(connect(sender, signal, this, std::move(functor)));
    }

    // Keeps `value` as the one the view was told of and says `changed` when it moved: how a model
    // compares before it emits.
    template<class Model, class T>
    void updateShown(T &shown, T value, void (Model::*changed)())
    {
        if (shown == value)
            return;
        shown = std::move(value);
        (static_cast<Model *>(this)->*changed)();
    }

    // Read by the models; written only by setContext.
    QPointer<WindowContext> m_context;

private:
    QList<QMetaObject::Connection> m_inputs;
};
