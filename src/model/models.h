#pragma once

// Every value type of the domain model in one include.
#include "model/erg.h"
#include "model/metrics.h"
#include "model/rawvalue.h"
#include "model/results.h"
#include "model/workout.h"
