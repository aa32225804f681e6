#pragma once

namespace plk {

// Placeholder until built.
class WebRequest {};

}  // namespace plk
