#include "shell/replacequestion.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString ReplaceQuestion::title(const QString &path)
{
    return u"\u201C"_s + QFileInfo(path).fileName() + u"\u201D already exists. Do you want to replace it?"_s;
}

QString ReplaceQuestion::detail(const QString &path)
{
    return u"A file with the same name already exists in \u201C"_s + QFileInfo(path).absoluteDir().dirName()
        + u"\u201D. Replacing it will overwrite its current contents."_s;
}
