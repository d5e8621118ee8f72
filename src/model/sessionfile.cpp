/*
 * Writes a session setup as JSON and reads one back through a chain of checks. Reading decodes the
 * bytes twice: first for the format and version alone, then for the whole document, whose setup
 * must then pass rules that decoding does not apply. The first failed check ends the read, so
 * later checks may rely on earlier ones. The functions change nothing but the value they return,
 * so a caller can leave its current session alone until it holds a success.
 */
#include "model/sessionfile.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

QString description(SessionFileError error)
{
    switch (error) {
    case SessionFileError::invalid:
        return u"This session file contains an invalid setup. Your current session has not changed."_s;
    case SessionFileError::version:
        return u"This session file format is not supported by this version of the app."_s;
    case SessionFileError::active:
        return u"Finish the current workout or warm-up before opening another session."_s;
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new error has no sentence.
    return {};
}

QString unreadableDescription()
{
    return u"The data couldn\u2019t be read because it isn\u2019t in the correct format."_s;
}

Failure<SessionFileError> refusal(SessionFileError error)
{
    return {description(error), error};
}

Result<QByteArray> SessionFile::encoded() const
{
    // The style sorts the keys, so the order of the calls in toJson does not show in the file.
    return json::encode(*this, json::Writer::Style::SortedPretty);
}

namespace {

// Stops at the first repeat. An empty list has none, and two null ids count as a repeat.
template<class T>
bool hasDuplicateIds(const QList<T> &items)
{
    QSet<QUuid> seen;
    seen.reserve(items.size());
    for (const T &item : items) {
        if (seen.contains(item.id))
            return true;
        seen.insert(item.id);
    }
    return false;
}

} // namespace

Result<SessionFile, SessionFileError> SessionFile::read(const QByteArray &data)
{
    // Refused before parsing: a setup is a few kilobytes, so anything this large is not one.
    if (std::size_t(data.size()) > kMaxBytes)
        return refusal(SessionFileError::invalid);

    // The format and version are looked at before the setup: a later version may lay its setup
    // out in another way, and it is its version the operator needs to hear about. Whatever the
    // reader finds wrong, the operator hears one sentence, never the reader's own words.
    enum class Marking { ours, another };
    auto marking = json::decodeWith(
        data,
        [](const json::Value &root) {
            const json::Object top = root.toObject();
            const QString format = top.required<QString>("format");
            // Another tag settles the matter before the version is read, so such a file gets the
            // version sentence even if it has no version at all.
            if (format != u"keelwise-session"_s)
                return Marking::another;
            return top.required<std::int64_t>("version") == 1 ? Marking::ours : Marking::another;
        },
        kMaxBytes);
    if (!marking)
        return Failure{unreadableDescription()};
    if (marking.value() == Marking::another)
        return refusal(SessionFileError::version);

    // The format and version are known to match by now, so the checks below look at the setup
    // alone.
    auto decoded = json::decode<SessionFile>(data, kMaxBytes);
    if (!decoded)
        return Failure{unreadableDescription()};
    SessionFile file = decoded.take();

    const RaceConfiguration &setup = file.configuration;
    // Workout::fromJson accepts whole numbers of any size, so the bounds must be applied here: a
    // piece of 21 repetitions decodes but is refused.
    if (!setup.workout.isValid())
        return refusal(SessionFileError::invalid);
    if (setup.workoutQueue
        && !std::all_of(setup.workoutQueue->cbegin(), setup.workoutQueue->cend(), [](const Workout &w) { return w.isValid(); }))
        return refusal(SessionFileError::invalid);
    if (setup.warmupWorkout && !setup.warmupWorkout->isValid())
        return refusal(SessionFileError::invalid);
    // Ids need to be unique within each list only; an erg and a team sharing one would pass.
    if (hasDuplicateIds(setup.ergs) || hasDuplicateIds(setup.teams))
        return refusal(SessionFileError::invalid);

    if (!std::all_of(setup.paceErgs.cbegin(), setup.paceErgs.cend(), [](const PaceErg &p) { return p.hasRowablePace(); }))
        return refusal(SessionFileError::invalid);

    QSet<QUuid> ergIds;
    for (const Erg &erg : setup.ergs)
        ergIds.insert(erg.id);
    // With no ergs the set is empty and no selection can be in it, so a setup without ergs is
    // refused.
    if (!ergIds.contains(setup.selected))
        return refusal(SessionFileError::invalid);

    return file;
}

void SessionFile::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("configuration", configuration);
    w.field("format", format);
    w.field("version", version);
    w.endObject();
}

// Applies none of the setup rules of read(); decoding a SessionFile directly skips them.
SessionFile SessionFile::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    SessionFile f;
    f.configuration = o.required<RaceConfiguration>("configuration");
    f.format = o.required<QString>("format");
    f.version = o.required<std::int64_t>("version");
    return f;
}
