/*
 * Checks that OarfestLedger credits a boat's metres to whoever holds its seat. record() keeps one
 * seat per boat with a baseline and the best reading so far, and the seat's current segment in
 * contributions earns the difference between the two. When the rower's identity changes, the old
 * segment is credited up to the new reading and a new one starts from there; seat and segment are
 * joined by segment id. Later tests check that a JSON round trip, or feeding records through a
 * Frame, leads to the same ledger.
 */
#include "live/oarfestledger.h"

#include "platform/json.h"

#include <QHash>
#include <QUuid>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString kBoat = u"0C4F1D6A-2B7E-4F7B-9C53-3A1B2C3D4E5F"_s;
const QString kOtherBoat = u"5E6F7A8B-9C0D-4E1F-8A2B-3C4D5E6F7A8B"_s;
const QString kTeam = u"A1B2C3D4-E5F6-4789-8ABC-DEF012345678"_s;

// Contributions stay in the order in which their segments were opened, so tests address them by
// index. The reference points into the list, so do not hold it across a record(), which can append
// and move the elements.
const OarfestContribution &segment(const OarfestLedger &ledger, std::size_t index)
{
    return ledger.contributions.at(index);
}

} // namespace

TEST(OarfestLedger, FollowsTheWorkedExampleOfOneBoat)
{
    OarfestLedger ledger;
    ledger.record(kBoat, u"Ann"_s, u""_s, 0);
    ASSERT_EQ(ledger.contributions.size(), 1u);
    EXPECT_EQ(ledger.seats.at(kBoat).baseline, 0);
    EXPECT_EQ(segment(ledger, 0).metres, 0);

    ledger.record(kBoat, u"Ann"_s, u""_s, 500);
    EXPECT_EQ(segment(ledger, 0).metres, 500);

    // Bob is first seen at 520, so the 20 metres since Ann's last reading go to Ann, and his own
    // count starts at baseline 520.
    ledger.record(kBoat, u"Bob"_s, u""_s, 520);
    ASSERT_EQ(ledger.contributions.size(), 2u);
    EXPECT_EQ(segment(ledger, 0).metres, 520);
    EXPECT_EQ(segment(ledger, 1).name, u"Bob"_s);
    EXPECT_EQ(segment(ledger, 1).metres, 0);
    EXPECT_EQ(ledger.seats.at(kBoat).baseline, 520);

    ledger.record(kBoat, u"Bob"_s, u""_s, 400); // the boat's reading fell
    EXPECT_EQ(segment(ledger, 1).metres, 0);
    EXPECT_EQ(ledger.seats.at(kBoat).last, 520);

    // 700 minus the baseline 520. The fall to 400 moved neither the baseline nor the best reading,
    // so it costs Bob nothing.
    ledger.record(kBoat, u"Bob"_s, u""_s, 700);
    EXPECT_EQ(segment(ledger, 1).metres, 180);

    // The seat compares names with their case and spaces, so this spelling opens a new segment.
    // rowerId() trims and lower-cases the name, so both segments still belong to one rower.
    ledger.record(kBoat, u" bob"_s, u""_s, 710);
    ASSERT_EQ(ledger.contributions.size(), 3u);
    EXPECT_EQ(segment(ledger, 1).metres, 190);
    EXPECT_EQ(segment(ledger, 2).name, u" bob"_s);
    EXPECT_EQ(segment(ledger, 2).metres, 0);
    EXPECT_EQ(ledger.seats.at(kBoat).baseline, 710);
    EXPECT_NE(segment(ledger, 2).segmentId, segment(ledger, 1).segmentId);
    EXPECT_EQ(segment(ledger, 2).rowerId, segment(ledger, 1).rowerId);
    EXPECT_NE(segment(ledger, 0).rowerId, segment(ledger, 1).rowerId);
    EXPECT_EQ(segment(ledger, 0).metres, 520); // an ended segment keeps what it had
}

TEST(OarfestLedger, FirstRecordOpensOneSeatAndCreditsItsMetres)
{
    OarfestLedger ledger;
    // The first reading counts from zero, not from itself: all 350 metres are credited although
    // the boat was not seen before.
    ledger.record(kBoat, u"Ann"_s, u"Crew A"_s, 350, u"NWKB"_s, kTeam);
    ASSERT_EQ(ledger.seats.size(), 1u);
    ASSERT_EQ(ledger.contributions.size(), 1u);
    const auto &seat = ledger.seats.at(kBoat);
    EXPECT_EQ(seat.baseline, 0);
    EXPECT_EQ(seat.last, 350);
    EXPECT_EQ(seat.club, u"NWKB"_s);
    EXPECT_EQ(seat.teamId, kTeam);
    const auto &c = segment(ledger, 0);
    EXPECT_EQ(c.segmentId, seat.segmentId);
    EXPECT_EQ(c.metres, 350);
    EXPECT_FALSE(c.paceBoat.has_value());
    EXPECT_EQ(c.club, u"NWKB"_s);
    EXPECT_EQ(c.teamId, kTeam);
    EXPECT_EQ(c.team, u"Crew A"_s);
    // A new segment id is an upper-case UUID text.
    EXPECT_EQ(c.segmentId, c.segmentId.toUpper());
    EXPECT_FALSE(QUuid::fromString(c.segmentId).isNull());
}

TEST(OarfestLedger, ClubIsAlwaysPresentOnNewSegments)
{
    OarfestLedger ledger;
    // The club argument is left out. It is stored as an empty text and not as absent, unlike the
    // team id.
    ledger.record(kBoat, u"Ann"_s, u""_s, 10);
    ASSERT_TRUE(segment(ledger, 0).club.has_value());
    EXPECT_TRUE(segment(ledger, 0).club->isEmpty());
    EXPECT_FALSE(segment(ledger, 0).teamId.has_value());
}

TEST(OarfestLedger, FallingMetresCreditNothingUntilTheBestIsPassed)
{
    OarfestLedger ledger;
    ledger.record(kBoat, u"Ann"_s, u""_s, 520);
    ledger.record(kBoat, u"Ann"_s, u""_s, 400);
    EXPECT_EQ(ledger.seats.at(kBoat).last, 520);
    EXPECT_EQ(segment(ledger, 0).metres, 520);
    ledger.record(kBoat, u"Ann"_s, u""_s, 519.9);
    EXPECT_EQ(segment(ledger, 0).metres, 520);
    // Credit is taken from the baseline 0, so passing the old best brings the whole 530.5, with
    // the dip neither subtracted nor counted twice.
    ledger.record(kBoat, u"Ann"_s, u""_s, 530.5);
    EXPECT_EQ(segment(ledger, 0).metres, 530.5);
}

TEST(OarfestLedger, OpensANewSegmentWhenAnotherRowerTakesTheSeat)
{
    struct Case {
        const char *name;
        QString rower; QString team; QString club; std::optional<QString> teamId;
        bool newSegment;
    };
    // The seat starts with Ann, team "Crew A" (no team id), club "NWKB".
    const Case cases[] = {
        {"same rower", u"Ann"_s, u"Crew A"_s, u"NWKB"_s, std::nullopt, false},
        {"other name", u"Bea"_s, u"Crew A"_s, u"NWKB"_s, std::nullopt, true},
        {"name in another case", u"ann"_s, u"Crew A"_s, u"NWKB"_s, std::nullopt, true},
        {"other club", u"Ann"_s, u"Crew A"_s, u"OXF"_s, std::nullopt, true},
        {"team id appears", u"Ann"_s, u"Crew A"_s, u"NWKB"_s, kTeam, true},
        {"team renamed without a team id", u"Ann"_s, u"Crew B"_s, u"NWKB"_s, std::nullopt, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OarfestLedger ledger;
        ledger.record(kBoat, u"Ann"_s, u"Crew A"_s, 300, u"NWKB"_s);
        ledger.record(kBoat, c.rower, c.team, 450, c.club, c.teamId);
        ASSERT_EQ(ledger.contributions.size(), c.newSegment ? 2u : 1u);
        // 450 in either case: the reading that reveals a new rower still completes the old segment
        // before the new one starts at 450.
        EXPECT_EQ(segment(ledger, 0).metres, 450);
        if (c.newSegment) {
            EXPECT_EQ(ledger.seats.at(kBoat).baseline, 450);
            EXPECT_EQ(segment(ledger, 1).metres, 0);
            EXPECT_EQ(segment(ledger, 1).segmentId, ledger.seats.at(kBoat).segmentId);
            // The old segment is no longer credited.
            ledger.record(kBoat, c.rower, c.team, 600, c.club, c.teamId);
            EXPECT_EQ(segment(ledger, 0).metres, 450);
            EXPECT_EQ(segment(ledger, 1).metres, 150);
        }
    }
}

TEST(OarfestLedger, ComparesNamesByCanonicalEquivalence)
{
    OarfestLedger ledger;
    // The two spellings differ in their UTF-16 units but are the same text under Unicode's rules;
    // a comparison unit by unit would split these metres over two segments.
    ledger.record(kBoat, u"Ren\u00E9e"_s, u""_s, 100);     // precomposed é
    ledger.record(kBoat, u"Rene\u0301e"_s, u""_s, 200);    // e + combining acute
    EXPECT_EQ(ledger.contributions.size(), 1u);
    EXPECT_EQ(segment(ledger, 0).metres, 200);
}

TEST(OarfestLedger, EmptyClubMatchesAnAbsentSeatClub)
{
    OarfestLedger ledger;
    // A seat and segment without a club, as a ledger written elsewhere may hold them.
    ledger.seats[kBoat] = OarfestLedger::Seat{u"S1"_s, u"Ann"_s, u""_s, 0, 100, std::nullopt, std::nullopt};
    // S1 ties this contribution to the seat above, which is how record() finds what to credit. An
    // absent club counts as equal to an empty one, so 150 continues the segment; a named club does
    // not match and opens another.
    ledger.contributions.push_back(OarfestContribution{std::nullopt, u"S1"_s, OarfestLedger::rowerId(u"Ann"_s, {}, {}),
                                                       u"Ann"_s, u""_s, 100, std::nullopt, std::nullopt});
    ledger.record(kBoat, u"Ann"_s, u""_s, 150, u""_s);
    EXPECT_EQ(ledger.contributions.size(), 1u);
    EXPECT_EQ(segment(ledger, 0).metres, 150);
    ledger.record(kBoat, u"Ann"_s, u""_s, 160, u"NWKB"_s);
    EXPECT_EQ(ledger.contributions.size(), 2u);
}

TEST(OarfestLedger, RenamesATeamKnownByItsIdWithoutANewSegment)
{
    OarfestLedger ledger;
    ledger.record(kBoat, u"Ann"_s, u"Crew A"_s, 100, u"NWKB"_s, kTeam);
    ledger.record(kOtherBoat, u"Bea"_s, u"Crew A"_s, 120, u"NWKB"_s, kTeam);
    // The team id is the same and only the name is new, so this is a rename. It reaches the other
    // boat too: both contributions and both seats take the new name, though only kBoat reported
    // it.
    ledger.record(kBoat, u"Ann"_s, u"Harbour Crew"_s, 200, u"NWKB"_s, kTeam);
    ASSERT_EQ(ledger.contributions.size(), 2u);
    for (const auto &c : ledger.contributions)
        EXPECT_EQ(c.team, u"Harbour Crew"_s);
    EXPECT_EQ(ledger.seats.at(kOtherBoat).team, u"Harbour Crew"_s);
    EXPECT_EQ(ledger.seats.at(kBoat).team, u"Harbour Crew"_s);
    EXPECT_EQ(segment(ledger, 0).metres, 200);
    // The other boat's seat was renamed too, so its rower continues the same segment.
    ledger.record(kOtherBoat, u"Bea"_s, u"Harbour Crew"_s, 220, u"NWKB"_s, kTeam);
    EXPECT_EQ(ledger.contributions.size(), 2u);
    EXPECT_EQ(segment(ledger, 1).metres, 220);
}

TEST(OarfestLedger, IgnoresNegativeAndNonFiniteMetresEntirely)
{
    const double bad[] = {-1.0, std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (const double metres : bad) {
        SCOPED_TRACE(metres);
        OarfestLedger ledger;
        ledger.record(kBoat, u"Ann"_s, u"Crew A"_s, 100, u""_s, kTeam);
        const OarfestLedger before = ledger;
        // With a good reading the first call would rename the team and the second would open a
        // seat. An unchanged ledger shows that bad metres stop the whole record and not just the
        // credit.
        ledger.record(kBoat, u"Ann"_s, u"Crew Renamed"_s, metres, u""_s, kTeam);
        ledger.record(kOtherBoat, u"Bea"_s, u"Crew Renamed"_s, metres, u""_s, kTeam);
        EXPECT_EQ(ledger, before);
    }
}

TEST(OarfestLedger, RecordsNegativeZeroAsZero)
{
    OarfestLedger ledger;
    // -0.0 is not less than zero, so a plain check for negative values lets it through. It also
    // compares equal to 0, which is why the sign bit is looked at below.
    ledger.record(kBoat, u"Ann"_s, u""_s, -0.0);
    ASSERT_EQ(ledger.contributions.size(), 1u);
    EXPECT_FALSE(std::signbit(segment(ledger, 0).metres));
    EXPECT_FALSE(std::signbit(ledger.seats.at(kBoat).last));
}

TEST(OarfestLedger, GivesOneRowerTheSameIdAcrossBoatsAndSegments)
{
    OarfestLedger ledger;
    ledger.record(kBoat, u"Ann"_s, u"Crew A"_s, 100, u"NWKB"_s);
    // The id comes from name, team and club, not from the boat, so one rower's segments can be
    // added up across boats.
    ledger.record(kOtherBoat, u"Ann"_s, u"Crew A"_s, 90, u"NWKB"_s);
    ASSERT_EQ(ledger.contributions.size(), 2u);
    EXPECT_NE(segment(ledger, 0).segmentId, segment(ledger, 1).segmentId);
    EXPECT_EQ(segment(ledger, 0).rowerId, segment(ledger, 1).rowerId);

    ledger.record(kBoat, u"ann"_s, u"Crew A"_s, 150, u"NWKB"_s);
    ASSERT_EQ(ledger.contributions.size(), 3u);
    EXPECT_EQ(segment(ledger, 2).rowerId, segment(ledger, 0).rowerId);
}

TEST(OarfestLedger, RowerIdIsTheDigestOfTheNormalisedIdentity)
{
    struct Case { const char *name; QString rower; QString team; QString club; const char *digest; };
    // The digests are fixed texts because rower ids are stored with the contributions: a change in
    // the normalisation would give a known rower a second id next to those in ledgers already
    // written.
    const Case cases[] = {
        {"trimmed, lower-cased name", u" Ann Smith\n"_s, u"Crew A"_s, u"NWKB"_s,
         "3b0c7dde90ebde0c0e169a7ac5971010cb9706451b82eb5ab353e15db66c558f"},
        {"team is not trimmed", u"ANN"_s, u" Crew "_s, u""_s,
         "f0a26a34a5e58f002f828a9ce439acdd85357be11e54cb742f63abe380ac53b6"},
        {"non-ASCII case mapping", u"\u00C5SA"_s, u"\u00D8RN"_s, u""_s,
         "1c34991ba2320a93edd11f3d06153ac7cb0d33925e01e09ee9977ebf4bd0c1b1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OarfestLedger::rowerId(c.rower, c.team, c.club), QString::fromLatin1(c.digest));
    }
}

TEST(OarfestLedger, ContinuesExactlyAfterAJsonRoundTrip)
{
    OarfestLedger ledger;
    ledger.record(kBoat, u"Ann"_s, u"Crew A"_s, 300, u"NWKB"_s, kTeam);
    ledger.record(kBoat, u"Bob"_s, u"Crew A"_s, 420, u"NWKB"_s, kTeam);
    // This fall leaves the best reading at 420, above the 380 just reported; the seat must carry
    // that through the JSON.
    ledger.record(kBoat, u"Bob"_s, u"Crew A"_s, 380, u"NWKB"_s, kTeam);
    ledger.record(kOtherBoat, u"Cy"_s, u""_s, 55.5);

    const auto bytes = json::encode(ledger);
    ASSERT_TRUE(bytes.ok());
    auto read = json::decode<OarfestLedger>(bytes.value());
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    OarfestLedger restored = read.take();
    EXPECT_EQ(restored, ledger);

    // Bob still holds the seat, so no new random segment id is made and the two ledgers can be
    // compared directly.
    restored.record(kBoat, u"Bob"_s, u"Crew A"_s, 500, u"NWKB"_s, kTeam);
    ledger.record(kBoat, u"Bob"_s, u"Crew A"_s, 500, u"NWKB"_s, kTeam);
    EXPECT_EQ(restored, ledger);
    EXPECT_EQ(restored.contributions.at(1).metres, 80); // from the stored baseline 420
}

TEST(OarfestLedger, ReadsAndWritesItsJsonMembers)
{
    const QByteArray text = R"({"seats":{"B1":{"segmentId":"S1","name":"Ann","team":"","baseline":0,"last":12.5,"club":""}},)"
                            R"("contributions":[{"segmentId":"S1","rowerId":"r","name":"Ann","team":"","metres":12.5,"club":"","paceBoat":true,"extra":1}]})";
    auto read = json::decode<OarfestLedger>(text);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read.value().seats.at(u"B1"_s).last, 12.5);
    EXPECT_FALSE(read.value().seats.at(u"B1"_s).teamId.has_value());
    EXPECT_EQ(read.value().contributions.at(0).paceBoat, true);

    // An empty ledger still writes both members, and the reader needs them: the first two broken
    // texts lack one each.
    EXPECT_EQ(json::encode(OarfestLedger{}).value(), QByteArray(R"({"seats":{},"contributions":[]})"));

    struct Case { const char *name; QByteArray text; };
    const Case broken[] = {
        {"no seats", R"({"contributions":[]})"},
        {"no contributions", R"({"seats":{}})"},
        {"seat without last", R"({"seats":{"B1":{"segmentId":"S1","name":"Ann","team":"","baseline":0}},"contributions":[]})"},
        {"contribution without rowerId", R"({"seats":{},"contributions":[{"segmentId":"S1","name":"Ann","team":"","metres":1}]})"},
        {"contribution metres null", R"({"seats":{},"contributions":[{"segmentId":"S1","rowerId":"r","name":"Ann","team":"","metres":null}]})"},
    };
    for (const auto &c : broken) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(json::decode<OarfestLedger>(c.text).ok());
    }
}

namespace {

// The arguments of one record() call, without the club because the test passes the same one
// throughout. paceBoat is not an argument; it makes the test mark the boat after the call.
struct Record
{
    QString boat;
    QString name;
    QString team;
    double metres = 0;
    std::optional<QString> teamId{};
    bool paceBoat = false;
};

// Segment ids are random: two ledgers are compared with each id replaced by its order of first use.
OarfestLedger withOrdinalSegments(OarfestLedger ledger)
{
    // The first id met becomes "0", the next "1", and a repeated id gets the number it already
    // has, so the link between a seat and its contribution survives.
    QHash<QString, QString> ordinals;
    const auto ordinal = [&](const QString &id) {
        if (!ordinals.contains(id))
            ordinals.insert(id, QString::number(ordinals.size()));
        return ordinals.value(id);
    };
    // Contributions go first because their list order is the same in two ledgers built from the
    // same records; a seat then picks up the number of its contribution.
    for (auto &c : ledger.contributions)
        c.segmentId = ordinal(c.segmentId);
    for (auto &[boat, seat] : ledger.seats)
        seat.segmentId = ordinal(seat.segmentId);
    return ledger;
}

} // namespace

TEST(OarfestLedger, AFrameOfRecordsEndsAsTheSameRecordsOneByOne)
{
    const QString kOtherTeam = u"B1B2C3D4-E5F6-4789-8ABC-DEF012345678"_s;
    const QString kPace = u"7A7A7A7A-9C0D-4E1F-8A2B-3C4D5E6F7A8B"_s;
    struct Case
    {
        const char *name;
        QList<QList<Record>> frames;
    };
    // Apart from the steady crews, these are cases where something remembered during a frame could
    // go stale: a team name that flips back, a boat changing team, a seat changing hands. In the
    // last one Ann ends at 20 when Cy appears, and Cy's second record in that frame gives his
    // segment 40 - 20 = 20.
    const Case cases[] = {
        {"steady crews",
         {{{kBoat, u"Ann"_s, u"Crew A"_s, 10, kTeam}, {kOtherBoat, u"Bea"_s, u"Crew A"_s, 12, kTeam},
           {kPace, u"Pace"_s, u""_s, 15, std::nullopt, true}},
          {{kBoat, u"Ann"_s, u"Crew A"_s, 30, kTeam}, {kOtherBoat, u"Bea"_s, u"Crew A"_s, 28, kTeam},
           {kPace, u"Pace"_s, u""_s, 30, std::nullopt, true}}}},
        {"a team renamed between frames",
         {{{kBoat, u"Ann"_s, u"Crew A"_s, 10, kTeam}, {kOtherBoat, u"Bea"_s, u"Crew A"_s, 12, kTeam}},
          {{kBoat, u"Ann"_s, u"Harbour"_s, 30, kTeam}, {kOtherBoat, u"Bea"_s, u"Harbour"_s, 28, kTeam}}}},
        {"boats of one team id disagree on its name within a frame",
         {{{kBoat, u"Ann"_s, u"Crew A"_s, 10, kTeam}, {kOtherBoat, u"Bea"_s, u"Crew B"_s, 12, kTeam},
           {kBoat, u"Ann"_s, u"Crew A"_s, 14, kTeam}},
          {{kOtherBoat, u"Bea"_s, u"Crew B"_s, 20, kTeam}, {kBoat, u"Ann"_s, u"Crew A"_s, 30, kTeam}}}},
        {"a rower changes team within a frame",
         {{{kBoat, u"Ann"_s, u"Crew A"_s, 10, kTeam}, {kOtherBoat, u"Bea"_s, u"Crew B"_s, 12, kOtherTeam}},
          {{kBoat, u"Ann"_s, u"Crew B"_s, 20, kOtherTeam}, {kOtherBoat, u"Bea"_s, u"Crew B"_s, 22, kOtherTeam},
           {kBoat, u"Ann"_s, u"Crew A"_s, 25, kTeam}}}},
        {"a new rower takes a seat",
         {{{kBoat, u"Ann"_s, u"Crew A"_s, 10, kTeam}},
          {{kBoat, u"Cy"_s, u"Crew A"_s, 20, kTeam}, {kBoat, u"Cy"_s, u"Crew A"_s, 40, kTeam},
           {kPace, u"Pace"_s, u""_s, 15, std::nullopt, true}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OarfestLedger oneByOne;
        OarfestLedger framed;
        for (const QList<Record> &records : c.frames) {
            // A Frame serves one list of records and a new one is made for the next, while framed
            // lives through all of them.
            OarfestLedger::Frame frame;
            for (const Record &r : records) {
                oneByOne.record(r.boat, r.name, r.team, r.metres, u"NWKB"_s, r.teamId);
                framed.record(frame, r.boat, r.name, r.team, r.metres, u"NWKB"_s, r.teamId);
                if (r.paceBoat) {
                    // The long way to do what markPaceBoat() does: take the seat's current segment
                    // and flag the first contribution with that id. It has to follow record(),
                    // which opens the seat that at() looks up.
                    const QString segmentId = oneByOne.seats.at(r.boat).segmentId;
                    for (auto &contribution : oneByOne.contributions) {
                        if (contribution.segmentId == segmentId) {
                            contribution.paceBoat = true;
                            break;
                        }
                    }
                    framed.markPaceBoat(frame, r.boat);
                }
            }
        }
        EXPECT_EQ(withOrdinalSegments(framed), withOrdinalSegments(oneByOne));
    }
}

TEST(OarfestLedger, ARepeatedSegmentIdFromAFileCreditsItsFirstContribution)
{
    OarfestLedger ledger;
    ledger.record(kBoat, u"Ann"_s, u""_s, 100);
    // The copy has the same segment id and 100 metres, so the id alone no longer picks out one
    // contribution.
    ledger.contributions.append(ledger.contributions.at(0)); // as a hand-edited file may have it
    OarfestLedger::Frame frame;
    ledger.record(frame, kBoat, u"Ann"_s, u""_s, 250);
    ledger.markPaceBoat(frame, kBoat);
    // The first match gets both the metres and the mark; the copy keeps its 100 and stays
    // unmarked.
    EXPECT_EQ(segment(ledger, 0).metres, 250);
    EXPECT_EQ(segment(ledger, 0).paceBoat, true);
    EXPECT_EQ(segment(ledger, 1).metres, 100);
    EXPECT_FALSE(segment(ledger, 1).paceBoat.has_value());
}
