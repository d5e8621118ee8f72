#include "audio/announcementcsvdocument.h"

#include "audio/announcementcsv.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

using Read = Result<AnnouncementCSVDocument>;

const QString kTooLarge = u"Use a CSV smaller than 64 KB."_s;

} // namespace

Read AnnouncementCSVDocument::fromData(const QByteArray &contents)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(contents);
    if (decoder.hasError())
        return Failure{u"Use a UTF-8 CSV file."_s};
    return AnnouncementCSVDocument{std::move(text)};
}

Read AnnouncementCSVDocument::readFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && info.isFile() && info.size() > AnnouncementCSV::kMaximumBytes)
        return Failure{kTooLarge};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{u"Could not read the phrase file: "_s + file.errorString()};
    // One byte more than allowed is enough to refuse a file that grew or has no known size.
    const QByteArray contents = file.read(AnnouncementCSV::kMaximumBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return Failure{u"Could not read the phrase file: "_s + file.errorString()};
    if (contents.size() > AnnouncementCSV::kMaximumBytes)
        return Failure{kTooLarge};
    return fromData(contents);
}

QByteArray AnnouncementCSVDocument::data() const
{
    return text.toUtf8();
}

Result<void> AnnouncementCSVDocument::writeFile(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data()) < 0 || !file.commit())
        return Failure{u"Could not save the phrase file: "_s + file.errorString()};
    return success;
}
