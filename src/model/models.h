#pragma once

// Every value type of the domain model in one include.
#include "model/erg.h"
#include "model/metrics.h"
#include "model/rawvalue.h"
#include "model/results.h"
#include "model/workout.h"

#include "model/fundraising.h"
#include "model/livestats.h"
#include "model/paceerg.h"
#include "model/pacetext.h"
#include "model/raceconfiguration.h"
#include "model/racezoom.h"
#include "model/savedstate.h"
#include "model/sessionfile.h"
#include "model/sessionkind.h"
#include "model/statboardrotation.h"
