#pragma once
// Ctrl+C (SIGINT) and SIGTERM end a run at once, as they would without a
// handler, but first remove the run's temporary files and stop any of them
// from replacing its target; the exit status is the shell's 128 + signal.

namespace wv::cli {

// Call first thing in main(), before any thread starts. A signal the parent
// left ignored (nohup, a background job) stays ignored.
void handleInterruptions();

} // namespace wv::cli
