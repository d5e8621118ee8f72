#include "app/aboutmodel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const QUrl kService(u"https://live.example.org"_s);
}

TEST(AboutModel, InfoValuesShowOnlyWhenTheyAreText)
{
    struct Case
    {
        const char *name;
        QVariantMap info;
        QString version, buildId, buildDate;
    } const cases[] = {
        {"a development build", {}, u"Development"_s, u"Development"_s, u"Development build"_s},
        {"a release build",
         {{u"CFBundleShortVersionString"_s, u"1.4"_s},
          {u"KeelwiseBuildID"_s, u"a1b2c3"_s},
          {u"KeelwiseBuildDate"_s, u"2026-12-01 09:30"_s}},
         u"1.4"_s, u"a1b2c3"_s, u"2026-12-01 09:30"_s},
        {"a version that is a number",
         {{u"CFBundleShortVersionString"_s, 1.4}, {u"KeelwiseBuildID"_s, 7}},
         u"Development"_s, u"Development"_s, u"Development build"_s},
    };
    for (const Case &c : cases) {
        const AboutModel about(c.info, kService);
        EXPECT_EQ(about.version(), c.version) << c.name;
        EXPECT_EQ(about.buildId(), c.buildId) << c.name;
        EXPECT_EQ(about.buildDate(), c.buildDate) << c.name;
    }
}

TEST(AboutModel, TheServiceLinkIsOfferedOnlyForAnHttpsPage)
{
    const AboutModel https({}, kService);
    EXPECT_EQ(https.serviceLinkLabel(), u"Works with live.example.org ↗"_s);
    EXPECT_EQ(https.serviceUrl(), kService);

    for (const QString &url : {u"http://live.example.org"_s, u"file:///etc/passwd"_s, u"javascript:alert(1)"_s, u""_s}) {
        const AboutModel refused({}, QUrl(url));
        EXPECT_TRUE(refused.serviceUrl().isEmpty()) << url.toStdString();
        EXPECT_TRUE(refused.serviceLinkLabel().isEmpty()) << url.toStdString();
    }
}

TEST(AboutModel, TheNoticesNameTheLibrariesAndTheirLicences)
{
    const AboutModel about({}, kService);
    EXPECT_FALSE(about.notice().contains(u"no open-source"_s, Qt::CaseInsensitive));
    const QString licences = about.licences().join(u'\n');
    for (const QString &library : {u"Qt 6"_s, u"QCoro"_s, u"QtKeychain"_s, u"simdjson"_s, u"Material Icons"_s})
        EXPECT_TRUE(licences.contains(library)) << library.toStdString();
}
