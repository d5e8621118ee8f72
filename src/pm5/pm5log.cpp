/*
 * Defines the lcPM5 category, with debug messages off by default.
 */
#include "pm5/pm5log.h"

Q_LOGGING_CATEGORY(lcPM5, "com.tidewing.app.PM5", QtInfoMsg)
