#pragma once

namespace velinto {

// SIGTERM, SIGHUP and SIGINT (logout, shutdown, Ctrl+C in a terminal) do not
// end the process where it stands: each becomes one byte on a pipe, so that
// the event loop can end the program in order. Returns the pipe's read end
// (non-blocking, closed on exec), or -1 when the pipe cannot be made and the
// signals keep their default action. Call once, before any thread starts.
int CatchShutdownSignals();

// The next signal waiting on the pipe, or 0 when none is.
int TakeShutdownSignal(int fd);

}  // namespace velinto
