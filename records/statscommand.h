// The command-line fairness check: `tavrin --stats FILE --min A --max B --precision P` reads a
// record file and prints its check against the entries, with no window and no display.
#pragma once

#include <optional>

namespace tavrin::records {

// When the first argument is --stats: runs the check and gives the exit code (0, or 1 with a
// message on standard error for bad input). Nothing for any other command line. It makes at
// most a QCoreApplication, and only when it runs.
std::optional<int> RunStatsCommand(int argc, char** argv);

} // namespace tavrin::records
