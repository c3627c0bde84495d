#pragma once
// Ctrl+C (SIGINT) and SIGTERM end a run at once, as they would without a
// handler, but first remove the run's temporary files and stop any of them
// from replacing its target; then the signal itself ends the process (a
// shell reports 128 + signal, and a calling script stops too).

namespace wv::cli {

// Call first thing in main(), before any thread starts. A signal the parent
// left ignored (nohup, a background job) stays ignored.
void handleInterruptions();

} // namespace wv::cli
