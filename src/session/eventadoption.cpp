// Adopting a live event's setup as the session's: the server's setup is outside input, so it gets
// the checks a session file gets, and what it leaves out starts from an empty roster.

#include "session/savedsetups.h"
#include "session/sessionbinding.h"
#include "session/sessionstore.h"

#include "live/servicetext.h"
#include "model/sessionfile.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A setup from the server gets the checks a session file gets before the session takes it.
bool passesSessionFileChecks(const RaceConfiguration &configuration)
{
    SessionFile file;
    file.configuration = configuration;
    const auto bytes = file.encoded();
    return bytes.ok() && SessionFile::read(bytes.value()).ok();
}

// Donors open the link in their browser: only an https address with a host is offered to them.
std::optional<QString> secureDonationLink(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(text->trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty())
        return std::nullopt;
    return text;
}

// The server's race distance in whole metres, kept to what a workout (and a monitor) accepts.
std::int64_t raceDistanceMetres(const std::optional<double> &distance)
{
    constexpr std::int64_t kDefault = 2000;
    constexpr double kShortest = 1;
    constexpr double kLongest = 100'000;
    if (!distance || !std::isfinite(*distance))
        return kDefault;
    return std::int64_t(std::llround(std::clamp(*distance, kShortest, kLongest)));
}

} // namespace

void SessionStore::adoptCloudEvent(const ConnectedEvent &settings)
{
    m_setups->storePreviousConfiguration();
    editSaved(SavedArea::setup, [](SavedState &s) { s.activeConfigurationId.reset(); });

    // The server's setup is outside input: one that would be refused as a session file is not
    // taken, and the session starts from an empty roster as for an event without a setup.
    const bool usable = settings.configuration && passesSessionFileChecks(*settings.configuration);
    if (usable) {
        m_setups->applyConfiguration(*settings.configuration);
    } else {
        editSaved(SavedArea::setup, [](SavedState &s) {
            s.ergs.clear();
            s.teams.clear();
            s.paceErgs.clear();
        });
        setSelected({});
        Workout fresh;
        fresh.amount = raceDistanceMetres(settings.raceDistance);
        fresh.teamScoring = TeamScoring::cumulative;
        setWorkout(fresh);
        setDemoMode(settings.mode == u"demo"_s);
        setTeamView(true);
        clearConfigurationRaceState();
    }

    const SessionKind kind = SessionBinding::eventKind(settings);
    editSaved(SavedArea::setup, [&](SavedState &s) { s.sessionKind = kind; });
    Workout titled = m_workout;
    titled.name = settings.title;
    setWorkout(titled);
    // The organiser's notice is the service's text: shown as one plain line, like its others.
    setError(settings.configurationNotice ? serviceText(*settings.configurationNotice) : std::nullopt);

    std::optional<QString> donation = secureDonationLink(settings.donationUrl);
    if (!donation && usable)
        donation = secureDonationLink(settings.configuration->donationUrl);
    editSaved(SavedArea::setup, [&](SavedState &s) { s.donationUrl = std::move(donation); });
    save();
}
