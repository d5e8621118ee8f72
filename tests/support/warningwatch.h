#pragma once

#include <QString>
#include <QtGlobal>
#include <QStringList>

// Fails the running test on every warning printed while it lives: a view that prints one (a
// binding that reads null, a component Qt 6.4 refuses, a layout told two sizes) is at fault
// even when what the test looks at came out right. The screen harness holds one for its whole
// life, so what views print while they are made, worked and torn down all counts. Watches may
// nest (a test with two harnesses): a warning goes to the newest alive, and is reported once.
class WarningWatch
{
public:
    WarningWatch();
    ~WarningWatch();
    WarningWatch(const WarningWatch &) = delete;
    WarningWatch &operator=(const WarningWatch &) = delete;

    // Whether a warning of logging category `category` is one of the engine's own notices, which
    // say nothing about our views.
    [[nodiscard]] static bool allowed(const QString &category, const QString &text);

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text);

    QStringList m_printed; // guarded by the watches' lock: Qt may print from any thread
};
