// The rules nearly every operation consults before it acts: the kind of session, whether a
// piece is active, whether the session is busy or read-only, the event stage and the wording of
// group workouts. All computed on demand; nothing is stored.

#include "live/oarfestbroadcast.h"
#include "session/sessionresults.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"

#include "model/rawvalue.h"

#include <QStringView>

using namespace Qt::StringLiterals;

namespace {

// A letter, digit, combining mark or connector continues a word; a surrogate pair is read as
// the one character it encodes.
bool isWordCharacter(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || QChar::category(c) == QChar::Punctuation_Connector;
}

char32_t characterBefore(const QString &text, qsizetype index)
{
    const QChar c = text.at(index - 1);
    if (c.isLowSurrogate() && index >= 2 && text.at(index - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(index - 2), c);
    return c.unicode();
}

char32_t characterAt(const QString &text, qsizetype index)
{
    const QChar c = text.at(index);
    if (c.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(index + 1));
    return c.unicode();
}

// Replaces `word` only where it stands as a whole word, letter case respected.
void replaceWholeWords(QString &text, QStringView word, QStringView replacement)
{
    qsizetype from = 0;
    while ((from = text.indexOf(word, from, Qt::CaseSensitive)) >= 0) {
        const qsizetype end = from + word.size();
        const bool startsWord = from == 0 || !isWordCharacter(characterBefore(text, from));
        const bool endsWord = end == text.size() || !isWordCharacter(characterAt(text, end));
        if (startsWord && endsWord) {
            text.replace(from, word.size(), replacement.data(), replacement.size());
            from += replacement.size();
        } else {
            from += 1;
        }
    }
}

} // namespace

SessionKind SessionStore::sessionKind() const
{
    if (m_saved.sessionKind)
        return *m_saved.sessionKind;
    // A local event is only ever what the document says.
    return m_broadcast->hasSavedConnection() ? SessionKind::event : SessionKind::groupWorkout;
}

bool SessionStore::isActive() const
{
    return phase() == Phase::countdown || phase() == Phase::rowing;
}

bool SessionStore::busy() const
{
    return m_warmup->selected() || isActive() || phase() == Phase::paused || phase() == Phase::programming;
}

EventStage SessionStore::eventStage() const
{
    if (isActive() || phase() == Phase::paused)
        return EventStage::racing;
    if (phase() != Phase::results)
        return m_preparationStage;
    const std::optional<SessionResult> &latest = m_results->latest();
    return latest && latest->certifiedAt ? EventStage::certified : EventStage::completed;
}

QString SessionStore::sessionWording(const QString &text) const
{
    if (sessionKind() != SessionKind::groupWorkout)
        return text;
    QString worded = text;
    replaceWholeWords(worded, u"Race", u"Workout");
    replaceWholeWords(worded, u"race", u"workout");
    replaceWholeWords(worded, u"Warm Up", u"Workout Warm-up");
    return worded;
}

QString SessionStore::stageTitle() const
{
    const EventStage stage = eventStage();
    if (sessionKind() != SessionKind::groupWorkout)
        return rawValue(stage);
    switch (stage) {
    case EventStage::preEvent:
        return u"Workout Setup"_s;
    case EventStage::warmUp:
        return m_warmup->completed() ? u"Warm-up Complete"_s : u"Workout Warm-up"_s;
    case EventStage::readyCheck:
        return u"Workout Ready Check"_s;
    case EventStage::racing:
        return phase() == Phase::paused ? u"Paused · Stop rowing"_s : u"Workout in Progress"_s;
    case EventStage::completed:
        return u"Workout Complete"_s;
    case EventStage::certified:
        return u"Completed"_s;
    }
    return rawValue(stage);
}
