#pragma once

// Every value type of the domain model in one include.
#include "model/metrics.h"
