#include "live/statefile.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    QTemporaryFile temporary(target.absolutePath() + u'/' + target.fileName() + u".XXXXXX"_s);
    if (!temporary.open())
        return temporary.errorString();
    if (temporary.write(bytes) != bytes.size() || !temporary.flush()) {
        const QString reason = temporary.errorString();
        return reason;
    }
    temporary.close();

    std::error_code error;
    std::filesystem::rename(temporary.fileName().toStdU16String(), path.toStdU16String(), error);
    if (error)
        return QString::fromStdString(error.message());
    temporary.setAutoRemove(false); // it is the target now
    return std::nullopt;
}
