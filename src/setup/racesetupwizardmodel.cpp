/*
 * Moves the setup sheet through its steps and ties its edits to a sandbox, opened when the inputs
 * are followed and closed by cancel(), apply(), startWarmUp() or the destructor. m_finished is set
 * by whichever of these comes first, and the others then leave the sandbox alone. Values shown to
 * the view change through assign(), which signals only real moves. The sheets over the wizard
 * belong to the window's view state: the setters ask it to present or dismiss, and followSheets()
 * picks up the result.
 */
#include "setup/racesetupwizardmodel.h"

#include "live/oarfestbroadcast.h"
#include "session/sessionpublishing.h"
#include "session/sessionreadiness.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"
#include "session/setupsandbox.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"

#include <QLocale>

#include <utility>

using namespace Qt::StringLiterals;

RaceSetupWizardModel::RaceSetupWizardModel(QObject *parent) : SetupModel(parent) {}

RaceSetupWizardModel::~RaceSetupWizardModel()
{
    // A sheet closed by any other means than its buttons throws its edits away.
    if (!std::exchange(m_finished, true) && store())
        sandbox()->cancel();
}

QStringList RaceSetupWizardModel::stepTitles()
{
    return {u"Race"_s, u"Entries & lineups"_s, u"Erg assignments"_s, u"Review & start"_s};
}

QStringList RaceSetupWizardModel::stepLabels() const
{
    QStringList labels;
    const QStringList titles = stepTitles();
    // Numbers start at 1 while steps start at 0, so step 0 reads "1. Race".
    for (qsizetype i = 0; i < titles.size(); ++i)
        labels.append(QString::number(i + 1) + u". "_s + titles.at(i));
    return labels;
}

QString RaceSetupWizardModel::nextLabel() const
{
    // The test for the last step also keeps m_step + 1 within the titles. At step 1 the label is
    // "Next: Erg assignments".
    return lastStep() ? QString() : u"Next: "_s + stepTitles().at(m_step + 1);
}

template<class T>
void RaceSetupWizardModel::assign(T &member, const T &value)
{
    if (member == value)
        return;
    // The member is set before the signal, so a slot that reads the property gets the new value.
    member = value;
    Q_EMIT changed();
}

namespace {
// The names under which the window presents the wizard's broadcast settings and its "Add pace
// boat" sheet.
constexpr QStringView kBroadcastSheet = u"setupBroadcast";
constexpr QStringView kAddPaceBoat = u"addPaceBoat";
} // namespace

// Reads the view state directly; m_broadcastSheet serves only to notice a move, so that changed()
// can be sent.
bool RaceSetupWizardModel::broadcastSheet() const
{
    return m_context && m_context->state()->presents(kBroadcastSheet.toString());
}

void RaceSetupWizardModel::setBroadcastSheet(bool on)
{
    if (!m_context)
        return;
    if (on)
        m_context->state()->present(kBroadcastSheet.toString());
    else
        m_context->state()->dismiss(kBroadcastSheet.toString());
}

void RaceSetupWizardModel::setAddingPace(bool on)
{
    if (!m_context)
        return;
    if (on)
        m_context->state()->present(kAddPaceBoat.toString());
    else
        m_context->state()->dismiss(kAddPaceBoat.toString());
}

void RaceSetupWizardModel::followSheets()
{
    assign(m_broadcastSheet, broadcastSheet());
    assign(m_addingPace, m_context && m_context->state()->presents(kAddPaceBoat.toString()));
}
void RaceSetupWizardModel::setAnnouncerOptions(bool on) { assign(m_announcerOptions, on); }
void RaceSetupWizardModel::setSoundOptions(bool on) { assign(m_soundOptions, on); }

void RaceSetupWizardModel::followInputs(WindowContext &context)
{
    // This override replaces the base class's version, so that one has to be called for its inputs
    // to be followed too.
    SetupModel::followInputs(context);
    follow(context.state(), &RootViewState::presentedSheetsChanged, &RaceSetupWizardModel::followSheets);
    // The sheet is shown: the store opens no sandbox while the session is busy.
    if (!m_finished)
        sandbox()->begin();
}

void RaceSetupWizardModel::refresh()
{
    // Comes before the store check because the sheets depend on the window's context alone.
    followSheets();
    SessionStore *s = store();
    if (!s)
        return;
    const bool busy = s->busy();
    // Testing m_finished keeps a later store change from enabling the sheet again once finish()
    // has disabled it.
    assign(m_enabled, !busy && !m_finished);
    // Needs a setup without issues, an idle session and no broadcast still connecting.
    // startWarmUp() relies on this stored result and does not work it out again.
    assign(m_startWarmUpEnabled,
           readiness()->raceConfigurationIssues().isEmpty() && !busy && !s->broadcast().connecting());
    assign(m_summary, s->workout().summary(QLocale()));
}

void RaceSetupWizardModel::showStep(int step)
{
    if (step < 0 || step >= kStepCount)
        return;
    assign(m_step, step);
}

void RaceSetupWizardModel::back()
{
    if (m_step > 0)
        assign(m_step, m_step - 1);
}

void RaceSetupWizardModel::next()
{
    if (lastStep())
        return;
    // Moving forward saves and syncs the edits first; showStep() and back() only change the step.
    if (SessionStore *s = store()) {
        s->save();
        s->publishing().sync();
    }
    assign(m_step, m_step + 1);
}

void RaceSetupWizardModel::finish()
{
    assign(m_enabled, false);
    Q_EMIT dismissed();
}

void RaceSetupWizardModel::cancel()
{
    // The flag is set before the sandbox is touched, so a second press, or the destructor later,
    // finds the sheet finished and does nothing.
    if (std::exchange(m_finished, true))
        return;
    if (SetupSandbox *s = sandbox())
        s->cancel();
    finish();
}

void RaceSetupWizardModel::apply()
{
    if (std::exchange(m_finished, true))
        return;
    if (SetupSandbox *s = sandbox())
        s->apply();
    finish();
}

void RaceSetupWizardModel::startWarmUp()
{
    if (m_finished || !m_startWarmUpEnabled)
        return;
    // Set ahead of the calls below, so a refresh() they cause leaves the sheet disabled.
    m_finished = true;
    if (store()) {
        // The edits leave the sandbox first, so the warm-up is entered with the applied setup.
        sandbox()->apply();
        warmup()->enterWarmUp();
    }
    finish();
}
