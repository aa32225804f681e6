#pragma once

#include "app/CommandLine.h"

namespace plk {

// --export and --import: each works on the saved progress of the data folder without a window or a
// scene, says what it did on the console and returns the exit status (0 done, 1 refused or failed).
int RunChannelCommand(const Options& options);

}  // namespace plk
