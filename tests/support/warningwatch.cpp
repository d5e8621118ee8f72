#include "support/warningwatch.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

std::mutex &lock()
{
    static std::mutex mutex;
    return mutex;
}

// The watches alive, oldest first, and the handler that was there before the first.
std::vector<WarningWatch *> &alive()
{
    static std::vector<WarningWatch *> watches;
    return watches;
}
QtMessageHandler previousHandler = nullptr;

struct Notice
{
    const char *category; // empty: any
    const char *text;     // a part of the message
};

// The engine's own notices, each with why it says nothing about our views.
const Notice kNotices[] = {
    // The test main runs the browser engine without its sandbox (root on CI), and the engine says so.
    {"", "Sandboxing disabled by user."},
    // The browser engine's QML module registers its value types so, and says so as it loads.
    {"", "is neither a QObject, nor default- and copy-constructible. You should not use it as a QML type."},
    // The browser engine finds no graphics device on the offscreen platform and draws in software.
    {"", "No suitable graphics backend found"},
    // The offscreen platform the tests run on has no window manager to raise a window or take
    // its size hints; a desktop has.
    {"", "This plugin does not support raise()"},
    {"", "This plugin does not support propagateSizeHints()"},
    // Qt's own file panel (its file, not ours) draws a new row's name once as it comes before
    // the panel plates make it plain, and a name written as markup then asks for its image.
    {"", "qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/FileDialogDelegateLabel.qml"},
    // A broken installation (the browser engine's library missing) is logged for whoever reads
    // the log; only the test that takes the library away provokes it, and its pages say so too.
    {"keelwise.browser", "The browser engine could not be opened"},
};

} // namespace

WarningWatch::WarningWatch()
{
    const std::lock_guard guard(lock());
    if (alive().empty())
        previousHandler = qInstallMessageHandler(&WarningWatch::record);
    alive().push_back(this);
}

WarningWatch::~WarningWatch()
{
    QStringList printed;
    {
        const std::lock_guard guard(lock());
        std::erase(alive(), this);
        if (alive().empty())
            qInstallMessageHandler(previousHandler);
        printed.swap(m_printed);
    }
    for (const QString &line : printed)
        ADD_FAILURE() << "a view printed a warning: " << line.toStdString();
}

bool WarningWatch::allowed(const QString &category, const QString &text)
{
    return std::any_of(std::begin(kNotices), std::end(kNotices), [&](const Notice &notice) {
        return (*notice.category == '\0' || category == QLatin1StringView(notice.category))
            && text.contains(QLatin1StringView(notice.text));
    });
}

void WarningWatch::record(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const QString category = QString::fromLatin1(context.category ? context.category : "default");
    const bool counted = (type == QtWarningMsg || type == QtCriticalMsg) && !allowed(category, text);
    QtMessageHandler previous = nullptr;
    {
        const std::lock_guard guard(lock());
        if (counted && !alive().empty())
            alive().back()->m_printed.append(category + u": "_s + text);
        previous = previousHandler;
    }
    if (previous)
        previous(type, context, text); // still printed, where the test's log shows it
}
