/*
 * Picks the header's form, title and setup labels purely from the values passed in; the tests in
 * controlsVisible and title run in order and the first match decides.
 */
#include "control/headerrules.h"

using namespace Qt::StringLiterals;

bool HeaderRules::controlsVisible(const HeaderVisibilityInputs &in)
{
    if (in.sessionKind == SessionKind::groupWorkout || !in.isActive || !in.autoHideControls)
        return true;
    if (in.toolbarHover || in.panelOpen || in.adding || in.sheetOpen || in.editorOpen)
        return true;
    if (in.phase == Phase::countdown || in.phase == Phase::programming || in.hasError)
        return true;
    // Here a local session is active with nothing open and no error, so denied Bluetooth access is
    // the last reason left to stay expanded.
    return in.bluetoothPermissionDenied;
}

QString HeaderRules::title(bool sessionChooserShown, const QString &workoutName, TitleRow row)
{
    if (sessionChooserShown)
        return u"Keelwise Catchboard"_s;
    if (!workoutName.isEmpty())
        return workoutName;
    return row == TitleRow::expanded ? u"Untitled session"_s : u"Untitled event"_s;
}

QString HeaderRules::setupSymbol(SessionKind kind)
{
    return kind == SessionKind::groupWorkout ? u"figure.rower"_s : u"car.side.fill"_s;
}

QString HeaderRules::setupHelp(SessionKind kind)
{
    return kind == SessionKind::groupWorkout ? u"Workout Setup"_s : u"Race Setup"_s;
}
