/*
 * Defines the virtual destructors out of line, anchoring each interface's vtable here.
 */
#include "platform/blecentral.h"

BleCentralDelegate::~BleCentralDelegate() = default;
BleCentral::~BleCentral() = default;
