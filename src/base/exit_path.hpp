// The one way the process ends: exit procedures in reverse order of
// registration, then the end of the process with its status.
#pragma once

namespace velto {

using ExitProc = void (*)();

// Appends a procedure to the exit-procedure list. The list has a fixed
// capacity (it is run from a signal handler, so it never allocates); more
// registrations than that are a bug and abort the process.
void addExitProc(ExitProc procedure);

// Runs the exit procedures and ends the process with `status`. Every ending
// of a run goes through here. The procedures run once: an ending that comes
// after another has run them ends the process at once with its own status.
[[noreturn]] void exitProcess(int status);

// The same ending for use inside a signal handler: only async-signal-safe
// calls (the procedures themselves must be safe there too) and _exit. An
// interrupt delivered on a thread of its own (Windows) waits for the list's
// lock; a handler that interrupted the code holding it skips the procedures.
[[noreturn]] void exitProcessFromSignal(int status);

// Memory exhaustion anywhere: "out of memory" on standard error and status 1,
// without unwinding.
[[noreturn]] void outOfMemory();

// Routes refused allocations (operator new) to outOfMemory.
void installOutOfMemoryHandler();

}  // namespace velto
