#pragma once

// How the race display lays out its entries and labels its boats: two of the display settings,
// stored as the texts below in the user defaults.

#include "platform/json.h"

#include <QObject>

namespace DisplayModeEnums {
Q_NAMESPACE

// How crews appear in the lane list: each crew with its rowers under it, crews alone, or every
// rower alone in the crew's colour.
enum class TeamDisplay { grouped, teams, rowers };
Q_ENUM_NS(TeamDisplay)

// What the label beside a boat on the course gives: its metres or its time.
enum class BoatMeasurement { metres, time };
Q_ENUM_NS(BoatMeasurement)

} // namespace DisplayModeEnums

using TeamDisplay = DisplayModeEnums::TeamDisplay;
using BoatMeasurement = DisplayModeEnums::BoatMeasurement;

template<>
struct json::EnumTexts<TeamDisplay>
{
    static constexpr std::pair<TeamDisplay, std::string_view> items[] = {
        {TeamDisplay::grouped, "grouped"},
        {TeamDisplay::teams, "teams"},
        {TeamDisplay::rowers, "rowers"},
    };
};

template<>
struct json::EnumTexts<BoatMeasurement>
{
    static constexpr std::pair<BoatMeasurement, std::string_view> items[] = {
        {BoatMeasurement::metres, "metres"},
        {BoatMeasurement::time, "time"},
    };
};
