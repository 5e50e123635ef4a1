// Process-wide start-up, run before the top level looks at the command line.
#pragma once

namespace velto {

// In this order: fatal-signal handlers; the output lock and exit-procedure
// list (static, so already in place); binary mode for the standard streams;
// the console code pages where the platform has them. Also keeps a pipe
// whose reader has gone from killing the process, and routes refused
// allocations to "out of memory".
void startUp(int argc, char** argv);

}  // namespace velto
