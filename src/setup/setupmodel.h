#pragma once

#include "shell/windowmodel.h"

// A setup view's model: a window model that recomputes, in refresh(), on every change a setup
// sheet shows (the setup, the monitors, the run's phase and readiness, the broadcast, the results,
// the Bluetooth scan), and tells its view only of values that moved.
class SetupModel : public WindowModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    using WindowModel::WindowModel;

protected:
    void followInputs(WindowContext &context) override;
};
