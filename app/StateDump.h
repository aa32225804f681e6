#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace plk {

class Scene;

// The state of a running game as JSON, for tools and tests: SaveScript's fields, the videos, the
// preferences, every label's text, the log, the frame and the time.
nlohmann::json DumpState(Scene& scene);
// Sets one numeric field named "Component.field" (e.g. "SaveScript.money"); false when unknown.
bool SetField(Scene& scene, const std::string& field, double value);

}  // namespace plk
