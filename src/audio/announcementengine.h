#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// One boat's position as the announcer sees it: a participant or a pace boat.
struct AnnouncementBoat
{
    QUuid id; // stable for the whole piece
    QString name;
    double metres = 0;

    friend bool operator==(const AnnouncementBoat &, const AnnouncementBoat &) = default;
};

// A call that is due: its event ("progress", "solo_progress", "tied", "lead_change") and the
// values of all seven phrase variables.
struct RaceAnnouncement
{
    QString event;
    QHash<QString, QString> values;

    friend bool operator==(const RaceAnnouncement &, const RaceAnnouncement &) = default;
};

// Decides from the boats' positions whether a call is due and which. Tracks the recognised
// leader, a contender that must hold a 5 m lead for 3 s, and when and where the last call was.
// Reads time only from its arguments.
class AnnouncementEngine
{
public:
    static constexpr double kLeadMargin = 5.0;       // metres to adopt or challenge a leader
    static constexpr double kConfirmationTime = 3.0; // seconds a contender must keep leading
    static constexpr double kMinimumInterval = 10.0; // seconds between two calls
    static constexpr double kMinimumSpacing = 250.0; // metres: floor of the routine interval
    static constexpr double kTieThreshold = 1.0;     // metres: a closer gap is called a tie

    explicit AnnouncementEngine(double spacing = 250.0) : spacing(spacing) {}

    // now: seconds since 1 January 2001. canAnnounce false: the caller could not deliver a call
    // now; tracking goes on but no call is made and the last call stays where it was.
    [[nodiscard]] std::optional<RaceAnnouncement> update(const QList<AnnouncementBoat> &boats, const QString &raceName,
                                                         double now, bool canAnnounce = true);

    double spacing = 250.0; // the operator's routine interval in metres; below 250 acts as 250

private:
    double m_lastMetres = 0;
    std::optional<double> m_lastDate;
    std::optional<QUuid> m_leader;
    std::optional<QUuid> m_contender;
    std::optional<double> m_contenderSince; // present exactly when m_contender is
    std::vector<QUuid> m_previousIds;       // sorted, unique: the valid boats of the last update
};
