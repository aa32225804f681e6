#pragma once

#include "app/CommandLine.h"

namespace plk {

// --deliver-reminders, --install-reminders and --remove-reminders: each does its work without a
// window or a scene and returns the exit status; what it did goes to the console.
int RunReminderCommand(const Options& options);

}  // namespace plk
