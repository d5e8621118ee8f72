#include "audio/announcementengine.h"

#include "platform/uuidparse.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString wholeMetres(double metres)
{
    // + 0.0 turns a negative zero into zero, so no sign is ever written.
    return QString::number(std::floor(metres) + 0.0, 'f', 0);
}

} // namespace

std::optional<RaceAnnouncement> AnnouncementEngine::update(const QList<AnnouncementBoat> &boats,
                                                           const QString &raceName, double now, bool canAnnounce)
{
    // 1. Only finite, non-negative distances take part, also in the identity set.
    std::vector<const AnnouncementBoat *> sorted;
    sorted.reserve(std::size_t(boats.size()));
    for (const auto &boat : boats)
        if (std::isfinite(boat.metres) && boat.metres >= 0)
            sorted.push_back(&boat);

    // 2. An empty field: the next non-empty one counts as new.
    if (sorted.empty()) {
        m_contender.reset();
        m_contenderSince.reset();
        m_previousIds.clear();
        return std::nullopt;
    }

    // 3. Furthest first; equal distances by the identity's text.
    std::stable_sort(sorted.begin(), sorted.end(), [](const AnnouncementBoat *a, const AnnouncementBoat *b) {
        if (a->metres != b->metres)
            return a->metres > b->metres;
        return uuidTextBefore(a->id, b->id);
    });
    const AnnouncementBoat &first = *sorted.front();
    const AnnouncementBoat *second = sorted.size() > 1 ? sorted[1] : nullptr;

    // 4. A boat joining or leaving restarts leader recognition.
    std::vector<QUuid> ids;
    ids.reserve(sorted.size());
    for (const auto *boat : sorted)
        ids.push_back(boat->id);
    std::sort(ids.begin(), ids.end(), uuidTextBefore);
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (ids != m_previousIds) {
        m_leader.reset();
        m_contender.reset();
        m_contenderSince.reset();
        m_previousIds = std::move(ids);
    }

    // 5.–7. Gap, leader adoption and the contender's clock.
    const double gap = second ? first.metres - second->metres : 0.0;
    if (!m_leader && (gap >= kLeadMargin || !second))
        m_leader = first.id;
    if (!m_leader || *m_leader == first.id || gap < kLeadMargin) {
        m_contender.reset();
        m_contenderSince.reset();
    } else if (m_contender != first.id) {
        m_contender = first.id;
        m_contenderSince = now;
    }

    // 8. Confirmed once the contender has led for the confirmation time.
    const bool confirmed = m_contender == first.id && m_contenderSince && now - *m_contenderSince >= kConfirmationTime;

    // 9. A call is due…
    // A NaN spacing is not larger than the floor, so it acts as the floor.
    const double interval = spacing > kMinimumSpacing ? spacing : kMinimumSpacing;
    const bool spaced = !m_lastDate || now - *m_lastDate >= kMinimumInterval;
    const bool distanceDue = first.metres - m_lastMetres >= interval || confirmed;
    const bool leaderFirst = !m_leader || *m_leader == first.id || confirmed;
    if (!canAnnounce || !spaced || !distanceDue || !leaderFirst)
        return std::nullopt;

    // 10. …and of this kind.
    QString event;
    if (confirmed) {
        event = u"lead_change"_s;
        m_leader = first.id;
        m_contender.reset();
        m_contenderSince.reset();
    } else if (!second) {
        event = u"solo_progress"_s;
    } else {
        event = gap < kTieThreshold ? u"tied"_s : u"progress"_s;
    }

    // 11. Remember the call.
    m_lastDate = now;
    m_lastMetres = first.metres;

    // 12. All seven values, always.
    const QString firstMetres = wholeMetres(first.metres);
    RaceAnnouncement announcement{event, {}};
    announcement.values.reserve(7);
    announcement.values.insert(u"boat1.name"_s, first.name);
    announcement.values.insert(u"boat1.metres"_s, firstMetres);
    announcement.values.insert(u"boat2.name"_s, second ? second->name : QString());
    announcement.values.insert(u"boat2.metres"_s, second ? wholeMetres(second->metres) : u"0"_s);
    announcement.values.insert(u"gap.metres"_s, wholeMetres(gap));
    announcement.values.insert(u"race.metres"_s, firstMetres);
    announcement.values.insert(u"race.name"_s, raceName);
    return announcement;
}
