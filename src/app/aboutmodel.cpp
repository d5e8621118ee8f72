/*
 * Fills the About window's texts once, in the constructor, from an info map and the live service's
 * base URL. The shorter constructor takes both from BuildInfo and passes them to the longer one,
 * which works with whatever values it is handed. No text changes afterwards, as the CONSTANT
 * properties require.
 */
#include "app/aboutmodel.h"

#include "platform/buildinfo.h"

using namespace Qt::StringLiterals;

namespace {

// An Info value counts only when it is text; anything else is missing.
QString infoText(const QVariantMap &info, const QString &key, const QString &missing)
{
    const QVariant value = info.value(key);
    // A missing key yields an invalid QVariant, which fails this check too. An empty string is
    // still text and is returned as it is.
    if (value.typeId() != QMetaType::QString)
        return missing;
    return value.toString();
}

} // namespace

AboutModel::AboutModel(QObject *parent)
    : AboutModel(BuildInfo::info(), BuildInfo::liveServiceBaseUrl(), parent)
{
}

AboutModel::AboutModel(const QVariantMap &info, const QUrl &serviceBaseUrl, QObject *parent)
    : WindowModel(parent),
      m_version(infoText(info, u"CFBundleShortVersionString"_s, u"Development"_s)),
      m_buildId(infoText(info, u"KeelwiseBuildID"_s, u"Development"_s)),
      m_buildDate(infoText(info, u"KeelwiseBuildDate"_s, u"Development build"_s))
{
    // The link opens in the system browser, so only an https page of the service is offered.
    if (serviceBaseUrl.isValid() && serviceBaseUrl.scheme() == u"https" && !serviceBaseUrl.host().isEmpty()) {
        // Link and label are set together or both stay empty. The label carries the host alone,
        // without port or path.
        m_serviceUrl = serviceBaseUrl;
        m_serviceLinkLabel = u"Works with "_s + serviceBaseUrl.host() + u" ↗"_s;
    }
}

QString AboutModel::notice() const
{
    return u"Keelwise Catchboard is built on open-source software from outside parties, each used "
           u"under its own licence. Their licence texts are installed with them."_s;
}

QStringList AboutModel::licences() const
{
    return {
        u"Qt 6 (Core, GUI, Quick, Controls, Bluetooth, Network, Multimedia, Text to Speech, WebEngine): "
        u"GNU LGPL 3.0"_s,
        u"QCoro: MIT"_s,
        u"QtKeychain: BSD 3-Clause"_s,
        u"simdjson: Apache 2.0"_s,
        u"Material Icons font: Apache 2.0"_s,
    };
}
