/*
 * Sends each failed check to one process-wide handler, which traps until another is set; setting
 * null restores the trap.
 */
#include "fuzztargets.h"

namespace fuzz {

namespace {

[[noreturn]] void trap(const char *)
{
    __builtin_trap();
}

BrokenPromiseHandler g_handler = trap;

} // namespace

void setBrokenPromiseHandler(BrokenPromiseHandler handler)
{
    g_handler = handler ? handler : trap;
}

void promise(bool holds, const char *what)
{
    if (!holds)
        g_handler(what);
}

} // namespace fuzz
