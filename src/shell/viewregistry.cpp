#include "shell/viewregistry.h"

#include <QJSEngine>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

struct Entry
{
    QStringView name;
    QStringView address;
};

constexpr std::array kViews = {
    Entry{u"resultHistory", u"qrc:/Catchboard/Results/ResultHistory.qml"},
    Entry{u"resultBoard", u"qrc:/Catchboard/Results/ResultBoard.qml"},
    Entry{u"broadcastSettings", u"qrc:/Catchboard/Account/BroadcastSettings.qml"},
    Entry{u"readyCheck", u"qrc:/Catchboard/Setup/RaceReadyCheckSheet.qml"},
};

} // namespace

ViewRegistry::ViewRegistry(QObject *parent) : QObject(parent) {}

QStringList ViewRegistry::names()
{
    QStringList names;
    for (const Entry &entry : kViews)
        names.append(entry.name.toString());
    return names;
}

std::optional<QUrl> ViewRegistry::find(QStringView name)
{
    for (const Entry &entry : kViews) {
        if (entry.name == name)
            return QUrl(entry.address.toString());
    }
    return std::nullopt;
}

QUrl ViewRegistry::address(const QString &name) const
{
    if (std::optional<QUrl> found = find(name))
        return *found;
    const QString error = u"No view is registered under the name \"%1\"."_s.arg(name);
    if (QJSEngine *engine = qjsEngine(this))
        engine->throwError(error);
    else
        qWarning().noquote() << error;
    return {};
}
