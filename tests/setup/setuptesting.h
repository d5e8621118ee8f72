#pragma once

#include "session/enginetesting.h"

#include <QAbstractItemModelTester>

// A session store on the simulated room for the setup views' models, opened on a document.
class SetupModelTest : public EngineTest
{
protected:
    // A local race outside demo mode with these ergs and crews, all ergs selected.
    void openRace(const QList<Erg> &ergs, const QList<Crew> &teams = {},
                  const std::function<void(SavedState &)> &edit = {})
    {
        SavedState state;
        state.sessionKind = SessionKind::localEvent;
        state.demoMode = false;
        state.ergs = ergs;
        state.teams = teams;
        if (edit)
            edit(state);
        open(state);
    }

    [[nodiscard]] static Erg placeholder(const QString &name, std::optional<QUuid> team = std::nullopt)
    {
        return Erg{.id = QUuid::createUuid(), .name = name, .teamId = team, .isPlaceholder = true};
    }

    [[nodiscard]] static Crew crew(const QString &name, const QStringList &lineup = {})
    {
        Crew c;
        c.name = name;
        c.lineup = lineup;
        c.inRace = true;
        c.isDemo = false;
        return c;
    }

    // The state file's bytes now: what a restarted application would read.
    [[nodiscard]] QByteArray stateBytes() const { return readFile(stateFile()); }
};

// Every list model of a view model runs under the item model tester.
template<class Model>
void testModel(Model *model)
{
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal, model);
}
