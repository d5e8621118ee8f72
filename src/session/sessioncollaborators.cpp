#include "session/sessioncollaborators.h"

#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "live/oarfestbroadcast.h"

// Out of line: releasing the owned collaborators needs their whole types.
SessionCollaborators::SessionCollaborators() = default;
SessionCollaborators::SessionCollaborators(SessionCollaborators &&) noexcept = default;
SessionCollaborators &SessionCollaborators::operator=(SessionCollaborators &&) noexcept = default;
SessionCollaborators::~SessionCollaborators() = default;
