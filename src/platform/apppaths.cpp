/*
 * Builds storage paths from one process-wide root, consulted on every call, so an override affects
 * only paths built afterwards.
 */
#include "platform/apppaths.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
QString &overriddenRoot()
{
    // Constructed on first use, whatever the static initialisation order.
    static QString root;
    return root;
}
} // namespace

QString AppPaths::supportFolder()
{
    if (!overriddenRoot().isEmpty())
        return overriddenRoot();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Tidewing"_s;
}

QString AppPaths::file(const QString &name)
{
    return supportFolder() + u'/' + name;
}

void AppPaths::overrideRoot(const QString &folder)
{
    overriddenRoot() = folder;
}
