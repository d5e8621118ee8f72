/*
 * Makes the Tidewing folder on disk before handing its path to AppPaths, and hands over an empty
 * path when destroyed.
 */
#include "temppaths.h"

#include "platform/apppaths.h"

#include <QDir>

using namespace Qt::StringLiterals;

TempPaths::TempPaths()
{
    QDir(m_dir.path()).mkpath(u"Tidewing"_s);
    AppPaths::overrideRoot(root());
}

TempPaths::~TempPaths()
{
    AppPaths::overrideRoot({});
}

QString TempPaths::root() const
{
    return m_dir.path() + u"/Tidewing"_s;
}

QString TempPaths::file(const QString &name) const
{
    return root() + u'/' + name;
}
