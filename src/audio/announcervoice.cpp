/*
 * Narrows the platform's installed voices to the English ones worth offering and decides which
 * identifier speaks a call. offered() builds the operator's list, preferred() takes one entry of
 * such a list as the automatic choice, and forSpeech() checks both the operator's and the
 * automatic choice against the raw installed list. Nothing is kept between calls: the caller
 * passes in the lists and holds on to the results.
 */
#include "audio/announcervoice.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString AnnouncerVoice::label() const
{
    QString text = name + u" \u00B7 "_s + language;
    if (quality == 2)
        text += u" \u00B7 Enhanced"_s;
    else if (quality >= 3)
        text += u" \u00B7 Premium"_s;
    return text;
}

std::optional<AnnouncerVoice> AnnouncerVoice::preferred(const QList<AnnouncerVoice> &voices)
{
    // "Better" sorts first, so the smallest element is the best voice. Quality outranks language:
    // an "en-GB" voice of quality 3 beats an "en-US" voice of quality 2.
    const auto better = [](const AnnouncerVoice &a, const AnnouncerVoice &b) {
        if (a.quality != b.quality)
            return a.quality > b.quality;
        const bool aUS = a.language == u"en-US"_s;
        const bool bUS = b.language == u"en-US"_s;
        if (aUS != bUS)
            return aUS;
        return QString::compare(a.id, b.id, Qt::CaseSensitive) < 0;
    };
    const auto best = std::min_element(voices.cbegin(), voices.cend(), better);
    // An empty list has no best voice, and its end iterator must not be dereferenced.
    if (best == voices.cend())
        return std::nullopt;
    return *best;
}

QList<AnnouncerVoice> AnnouncerVoice::offered(const QList<SpeechVoice> &installed)
{
    QList<AnnouncerVoice> voices;
    for (const auto &v : installed) {
        const bool english = v.language.startsWith(u"en"_s);
        const bool good = v.quality > 1 || v.identifier.startsWith(u"com.apple.voice."_s) || v.name == u"Alex"_s;
        if (english && good)
            voices.append(AnnouncerVoice{v.identifier, v.name, v.language, v.quality});
    }
    // Voices with equal labels keep the order in which the platform reported them.
    std::stable_sort(voices.begin(), voices.end(), [](const AnnouncerVoice &a, const AnnouncerVoice &b) {
        return QString::compare(a.label(), b.label(), Qt::CaseSensitive) < 0;
    });
    return voices;
}

QString AnnouncerVoice::forSpeech(const QList<SpeechVoice> &installed, const QString &chosen,
                                  const std::optional<AnnouncerVoice> &automatic)
{
    const auto installedWith = [&installed](const QString &id) {
        // An empty identifier means no choice was made, so it never counts as installed.
        return !id.isEmpty()
            && std::any_of(installed.cbegin(), installed.cend(), [&id](const SpeechVoice &v) { return v.identifier == id; });
    };
    if (installedWith(chosen))
        return chosen;
    // The automatic voice may come from a list read earlier, so it is checked against the
    // installed voices too.
    if (automatic && installedWith(automatic->id))
        return automatic->id;
    // These fallbacks search the raw list, so a basic voice that offered() leaves out can still
    // speak.
    for (const auto &v : installed)
        if (v.language == u"en-US"_s)
            return v.identifier;
    for (const auto &v : installed)
        if (v.language.startsWith(u"en"_s))
            return v.identifier;
    return {};
}
