/*
 * Turns preprocessor string macros into Qt values, so nothing is looked up at run time.
 */
#include "platform/buildinfo.h"

using namespace Qt::StringLiterals;

QVariantMap BuildInfo::info()
{
    QVariantMap info;
#ifdef KEELWISE_VERSION
    info.insert(u"CFBundleShortVersionString"_s, QStringLiteral(KEELWISE_VERSION));
#endif
#ifdef KEELWISE_BUILD_ID
    info.insert(u"KeelwiseBuildID"_s, QStringLiteral(KEELWISE_BUILD_ID));
#endif
#ifdef KEELWISE_BUILD_DATE
    info.insert(u"KeelwiseBuildDate"_s, QStringLiteral(KEELWISE_BUILD_DATE));
#endif
    return info;
}

QUrl BuildInfo::liveServiceBaseUrl()
{
    // No guard here: unlike the optional keys of info(), a build that leaves this macro undefined
    // fails to compile.
    return QUrl(QStringLiteral(KEELWISE_LIVE_BASE_URL));
}

QString BuildInfo::liveServiceIdentityHost()
{
    return QStringLiteral(KEELWISE_LIVE_IDENTITY_HOST);
}
