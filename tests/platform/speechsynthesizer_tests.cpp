/*
 * Compares the voice list between calls and between two instances, checks the form of each entry,
 * and confirms that an instance never asked to speak reports silence, even after stop().
 */
#include "platform/speechsynthesizer.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

TEST(QtSpeechSynthesizer, VoicesHaveStableUniqueIdentifiers)
{
    QtSpeechSynthesizer speech;
    const auto voices = speech.installedVoices();
    EXPECT_EQ(speech.installedVoices(), voices);
    QtSpeechSynthesizer another;
    EXPECT_EQ(another.installedVoices(), voices);

    QSet<QString> identifiers;
    // Two or three lower-case letters, then optional subtags: "en" and "en-US" match, "en_US" does
    // not.
    const QRegularExpression language(QStringLiteral("^[a-z]{2,3}(-[A-Za-z0-9]+)*$"));
    for (const auto &v : voices) {
        SCOPED_TRACE(v.identifier.toStdString());
        EXPECT_TRUE(identifiers.insert(v.identifier) != identifiers.end());
        EXPECT_TRUE(v.identifier.endsWith(QLatin1Char(':') + v.language + QLatin1Char(':') + v.name));
        EXPECT_TRUE(language.match(v.language).hasMatch());
        EXPECT_EQ(v.quality, 1);
    }
    // A repeated identifier would leave the set smaller than the list; with no voices installed
    // both sizes are 0.
    EXPECT_EQ(identifiers.size(), voices.size());
}

TEST(QtSpeechSynthesizer, IsQuietUntilAskedToSpeak)
{
    QtSpeechSynthesizer speech;
    EXPECT_FALSE(speech.isSpeaking());
    speech.stop(); // nothing loaded yet: nothing to stop
    EXPECT_FALSE(speech.isSpeaking());
}
