#pragma once

// The kinds of session and the stages of a competition.

#include "platform/json.h"

#include <QObject>

namespace SessionEnums {
Q_NAMESPACE

enum class SessionKind {
    event,        // a competition published to the live service
    localEvent,   // a competition run without publishing
    groupWorkout, // the whole room rows the same workout or queue
};
Q_ENUM_NS(SessionKind)

// The stages as the screens show them, in the order of the competition controls' tiles
// (allCases<EventStage>()). The raw values are the stage titles; no file holds them.
enum class EventStage { preEvent, warmUp, readyCheck, racing, completed, certified };
Q_ENUM_NS(EventStage)

} // namespace SessionEnums

using SessionKind = SessionEnums::SessionKind;
using EventStage = SessionEnums::EventStage;

template<>
struct json::EnumTexts<SessionKind>
{
    static constexpr std::pair<SessionKind, std::string_view> items[] = {
        {SessionKind::event, "event"},
        {SessionKind::localEvent, "localEvent"},
        {SessionKind::groupWorkout, "groupWorkout"},
    };
};

template<>
struct json::EnumTexts<EventStage>
{
    static constexpr std::pair<EventStage, std::string_view> items[] = {
        {EventStage::preEvent, "Pre-Event"},
        {EventStage::warmUp, "Warm Up"},
        {EventStage::readyCheck, "Race Ready Check"},
        {EventStage::racing, "Racing"},
        {EventStage::completed, "Race Complete"},
        {EventStage::certified, "Certified"},
    };
};
