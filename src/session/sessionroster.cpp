// The roster as its own area of the session: the reads of the ergs and crews of the current
// mode, the palette that colours them, and one change signal that follows the roster alone. The
// edits are in roster.cpp, entries.cpp and rosterdevices.cpp; the rules are RosterEdits' and
// RaceEntries'.

#include "session/sessionroster.h"

#include "session/sessionstore.h"

#include <QStringView>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char16_t *, 6> kPalette = {
    u"#70e2ca", u"#ffca86", u"#86d8f2", u"#efa7cf", u"#a8bcff", u"#f5d26a",
};

} // namespace

SessionRoster::SessionRoster(const SessionStore &store, SessionControl &control)
    : m_store(store), m_control(control), m_shown(contents())
{
    // The ergs, crews and pace boats are part of the setup, whose every change says setupChanged;
    // the mode is the store's own.
    connect(&m_store, &SessionStore::setupChanged, this, &SessionRoster::followStore);
    connect(&m_store, &SessionStore::demoModeChanged, this, &SessionRoster::followStore);
}

QList<Erg> SessionRoster::available() const
{
    // The displays read this ten times a second, and nearly always every erg is of the current
    // mode: the saved list is then shared rather than copied, and lists compared against it
    // find the same storage at once.
    const QList<Erg> &saved = m_store.saved().ergs;
    const bool demo = m_store.demoMode();
    if (std::ranges::all_of(saved, [demo](const Erg &erg) { return erg.isDemo == demo; }))
        return saved;
    QList<Erg> ergs;
    for (const Erg &erg : saved) {
        if (erg.isDemo == demo)
            ergs.append(erg);
    }
    return ergs;
}

std::optional<QString> SessionRoster::teamName(const std::optional<QUuid> &teamId) const
{
    if (!teamId)
        return std::nullopt;
    for (const Crew &crew : m_store.saved().teams) {
        if (crew.id == *teamId)
            return crew.displayName();
    }
    return std::nullopt;
}

QList<Crew> SessionRoster::raceTeams() const
{
    const QList<Crew> &saved = m_store.saved().teams;
    const auto inRace = [this](const Crew &crew) {
        return crew.inRace.value_or(true) && (m_store.demoMode() || !isDemoCrew(crew));
    };
    // Shared, as available() is, when every crew is in the race.
    if (std::ranges::all_of(saved, inRace))
        return saved;
    QList<Crew> crews;
    for (const Crew &crew : saved) {
        if (inRace(crew))
            crews.append(crew);
    }
    return crews;
}

bool SessionRoster::isDemoCrew(const Crew &crew) const
{
    if (crew.isDemo)
        return *crew.isDemo;
    bool hasMembers = false;
    for (const Erg &erg : m_store.saved().ergs) {
        if (erg.teamId != crew.id)
            continue;
        if (!erg.isDemo)
            return false;
        hasMembers = true;
    }
    return hasMembers;
}

QString SessionRoster::colorHex(const std::optional<QUuid> &id) const
{
    const SavedState &saved = m_store.saved();
    qint64 index = 0;
    bool isCrew = false;
    if (id) {
        for (const Crew &crew : saved.teams) {
            if (crew.id == *id) {
                index = crew.color;
                isCrew = true;
                break;
            }
        }
        if (!isCrew) {
            for (qsizetype i = 0; i < saved.ergs.size(); ++i) {
                if (saved.ergs.at(i).id == *id) {
                    index = i;
                    break;
                }
            }
        }
    }
    qint64 entry = index % qint64(kPalette.size());
    if (entry < 0)
        entry += qint64(kPalette.size());
    return QString::fromUtf16(kPalette.at(std::size_t(entry)));
}

QColor SessionRoster::color(const std::optional<QUuid> &id) const
{
    const QString hex = colorHex(id);
    bool ok = false;
    // Read in place: every display reads every boat's colour ten times a second.
    quint32 value = QStringView(hex).mid(1).toUInt(&ok, 16);
    if (!ok)
        value = 0x70E2CA;
    return QColor::fromRgbF(float((value >> 16) & 0xFF) / 255.0f, float((value >> 8) & 0xFF) / 255.0f,
                            float(value & 0xFF) / 255.0f, 1.0f);
}

SessionRoster::Contents SessionRoster::contents() const
{
    const SavedState &saved = m_store.saved();
    return {.ergs = saved.ergs, .teams = saved.teams, .paceErgs = saved.paceErgs, .demoMode = m_store.demoMode()};
}

void SessionRoster::followStore()
{
    Contents now = contents();
    if (now == m_shown)
        return;
    m_shown = std::move(now);
    Q_EMIT changed();
}
