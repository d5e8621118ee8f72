#pragma once

#include "model/savedstate.h"
#include "model/sessionkind.h"
#include "session/phase.h"
#include "session/sessiontypes.h"

#include <QString>

#include <optional>

class TaskScope;
struct ConnectedEvent;
struct Workout;

// What part of the document an edit changes, and so which area signal tells of it.
enum class SavedArea {
    setup,   // everything outside the results
    results, // the history and its certification
};

// What an area may change of what the session store owns, handed to each area with a read-only
// view of the store: the document and the values save() writes into it, the phase and the stage,
// the error the screens show, the running operations, and the verbs that change the whole
// session. The store keeps everything else to itself; what one area does to another goes through
// that area's public verbs.
class SessionControl
{
public:
    // --- The document ------------------------------------------------------------------------

    // Edits the document in place (it can reach tens of megabytes) and tells observers of the
    // area it edits.
    template<class Edit>
    void editSaved(SavedArea area, Edit &&edit)
    {
        edit(document());
        publish(area);
    }
    // Runs a part's edit that may refuse; observers hear of it only when it went through.
    template<class Edit>
    auto editSavedIf(SavedArea area, Edit &&edit)
    {
        auto outcome = edit(document());
        if (outcome)
            publish(area);
        return outcome;
    }
    // Each tells observers only of a real change.
    virtual void setSaved(SavedState saved) = 0;
    virtual void setWorkout(const Workout &workout) = 0;
    virtual void setSelected(const ErgIds &selected) = 0;
    virtual void setDemoMode(bool demoMode) = 0;
    virtual void setTeamView(bool teamView) = 0;
    // Writes the document to the state file, as the store's save() says.
    virtual void save() = 0;

    // --- The phase and the stage -------------------------------------------------------------

    // The one way the phase moves: along the phase machine's table (phasemachine.h). A move the
    // table does not list never happens on a working session's roads; it changes nothing and
    // returns false, and the verb that asked for it stops there. Staying in the phase is no move.
    [[nodiscard]] virtual bool movePhase(Phase phase) = 0;
    // The stage between pieces.
    virtual void setPreparationStage(EventStage stage) = 0;

    // --- What the screens show and what runs -------------------------------------------------

    virtual void setError(const std::optional<QString> &error) = 0;
    // The store's running operations: a coroutine takes its guard here or begins its run, so that
    // the store's end ends it.
    [[nodiscard]] virtual TaskScope &tasks() = 0;

    // --- Verbs of the whole session ----------------------------------------------------------

    // The reset of the run state that every change of setup performs.
    virtual void clearConfigurationRaceState() = 0;
    // The reset before the next piece, when the session leaves the last piece's result.
    virtual void resetForNextPiece() = 0;
    // Stores an edited workout as the session's workout. Refused while busy.
    virtual void updateGameSettings(const Workout &workout) = 0;
    // Makes a live event's setup the session's setup.
    virtual void adoptCloudEvent(const ConnectedEvent &settings) = 0;

protected:
    ~SessionControl() = default;

    // The document an edit changes in place, and how its observers hear of it.
    [[nodiscard]] virtual SavedState &document() = 0;
    virtual void publish(SavedArea area) = 0;
};
