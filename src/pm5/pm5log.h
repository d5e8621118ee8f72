#pragma once

#include <QLoggingCategory>

// The monitor link's log: commands sent, replies received and the reply characteristic's
// properties, at the info level. Nothing else in the system logs.
Q_DECLARE_LOGGING_CATEGORY(lcPM5)
