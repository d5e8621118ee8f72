#include "display/boardboats.h"

#include <cmath>

QList<RowRole<BoardBoat>> BoardBoat::roles()
{
    return {
        {"boatId", &BoardBoat::id},   {"name", &BoardBoat::name},     {"boatColor", &BoardBoat::color},
        {"position", &BoardBoat::position}, {"metres", &BoardBoat::metres}, {"gap", &BoardBoat::gap},
        {"pace", &BoardBoat::pace},   {"rate", &BoardBoat::rate},     {"status", &BoardBoat::status},
        {"live", &BoardBoat::live},   {"lineup", &BoardBoat::lineup}, {"longName", &BoardBoat::longName},
    };
}

QList<RowRole<PageDot>> PageDot::roles()
{
    return {
        {"page", &PageDot::id},
        {"current", &PageDot::current},
        {"accessibleName", &PageDot::accessibleName},
        {"help", &PageDot::help},
    };
}

QList<BoardBoat> boardBoats(const QList<ZoomBoat> &standings)
{
    QList<BoardBoat> boats;
    boats.reserve(standings.size());
    const double first = standings.isEmpty() ? 0 : standings.first().rank.metres;
    for (qsizetype i = 0; i < standings.size(); ++i) {
        const ZoomBoat &boat = standings.at(i);
        const double gap = first - boat.rank.metres;
        boats.append({.id = boat.id,
                      .name = boat.name,
                      .color = boat.color,
                      .position = int(i) + 1,
                      .metres = boat.rank.metres,
                      .gap = std::isnan(gap) || gap < 0 ? 0 : gap,
                      .pace = boat.pace,
                      .rate = boat.rate,
                      .status = boat.status,
                      .live = boat.live,
                      .lineup = boat.lineup,
                      .longName = boat.longName});
    }
    return boats;
}
