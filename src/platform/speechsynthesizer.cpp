/*
 * Speaks text through QTextToSpeech and lists its voices under identifiers built from engine,
 * language and name. The engine object is created by the first listing or speech and then kept. A
 * listing also fills a map from identifier to locale and voice, which speaking uses to select the
 * voice.
 */
#include "platform/speechsynthesizer.h"

#include <QHash>
#include <QLocale>
#include <QTextToSpeech>
#include <QVoice>

using namespace Qt::StringLiterals;

SpeechSynthesizer::~SpeechSynthesizer() = default;

namespace {

QString languageCode(const QLocale &locale)
{
    // QLocale::bcp47Name() drops a territory it considers implied ("en" for en_US); the voice
    // list wants the full code.
    return locale.name().replace(u'_', u'-');
}

struct Installed
{
    QLocale locale;
    QVoice voice;
};

} // namespace

struct QtSpeechSynthesizer::Engine
{
    QTextToSpeech tts;
    // Taken from tts right after its construction, before a listing or speak() can change its
    // locale and voice.
    QLocale defaultLocale = tts.locale();
    QVoice defaultVoice = tts.voice();
    QHash<QString, Installed> installed; // by identifier, from the last listing
};

QtSpeechSynthesizer::QtSpeechSynthesizer() = default;
QtSpeechSynthesizer::~QtSpeechSynthesizer() = default;

QtSpeechSynthesizer::Engine &QtSpeechSynthesizer::engine()
{
    if (!m_engine)
        m_engine = std::make_unique<Engine>();
    return *m_engine;
}

QList<SpeechVoice> QtSpeechSynthesizer::installedVoices()
{
    auto &e = engine();
    QList<SpeechVoice> result;
    e.installed.clear();
    // The map is already cleared here, so with a failed engine speak() finds no match and picks
    // the default voice.
    if (e.tts.state() == QTextToSpeech::Error)
        return result;
    QString engineName = e.tts.engine();
    if (engineName.isEmpty())
        engineName = u"default"_s;
    // Qt 6.4 lists the voices of the current locale only: visit each locale, then go back.
    const QLocale locale = e.tts.locale();
    const QVoice voice = e.tts.voice();
    for (const QLocale &l : e.tts.availableLocales()) {
        e.tts.setLocale(l);
        const QString language = languageCode(l);
        for (const QVoice &v : e.tts.availableVoices()) {
            SpeechVoice entry{engineName + u':' + language + u':' + v.name(), v.name(), language, 1};
            // Voices with the same name in one language share an identifier, such as
            // "default:en-US:Voice1"; the first one listed is kept.
            if (e.installed.contains(entry.identifier))
                continue;
            e.installed.insert(entry.identifier, Installed{l, v});
            result.append(std::move(entry));
        }
    }
    e.tts.setLocale(locale);
    // Set after the locale, because setLocale() can change the voice.
    e.tts.setVoice(voice);
    return result;
}

void QtSpeechSynthesizer::speak(const QString &text, const QString &voiceIdentifier, double rate)
{
    auto &e = engine();
    // An identifier saved in an earlier run is unknown until the voices have been listed.
    if (!voiceIdentifier.isEmpty() && !e.installed.contains(voiceIdentifier))
        (void)installedVoices();
    if (const auto it = e.installed.constFind(voiceIdentifier); it != e.installed.cend()) {
        e.tts.setLocale(it->locale);
        e.tts.setVoice(it->voice);
    } else {
        e.tts.setLocale(e.defaultLocale);
        e.tts.setVoice(e.defaultVoice);
    }
    e.tts.setRate(rate);
    e.tts.say(text);
}

bool QtSpeechSynthesizer::isSpeaking() const
{
    // Does not create the engine: without one, nothing is being spoken.
    return m_engine && m_engine->tts.state() == QTextToSpeech::Speaking;
}

void QtSpeechSynthesizer::stop()
{
    if (m_engine)
        m_engine->tts.stop(QTextToSpeech::BoundaryHint::Immediate);
}
