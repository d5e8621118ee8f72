#pragma once

class SessionWindow;

// What the launch benchmark (bench/app_process_bench.cpp) and CI's start check (.ci/start-check)
// read from the running application.
// Asked for through the environment variable KEELWISE_LAUNCH_PROBE, and otherwise nothing:
// - any value: once the main window's first frame is on screen, the line
//   "keelwise-probe first-frame <ns>" on standard error, <ns> being the monotonic clock
//   (std::chrono::steady_clock) in nanoseconds, the clock the benchmark started the process on;
// - "race": after that frame, the window leaves the session chooser and starts a race with the
//   roster its state file holds, and writes "keelwise-probe race-finished <ns>" once the
//   race's result is shown.
namespace LaunchProbe {

void attach(SessionWindow &window);

} // namespace LaunchProbe
