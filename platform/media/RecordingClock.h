#pragma once

namespace plk {

// The time line of one recording: starts at zero, follows the game's time and stands still while
// paused, so a pause leaves no gap in the file.
struct RecordingClock {
  bool paused = false;

  double Timestamp() const { return _time; }
  void Advance(double seconds) {
    if (!paused) _time += seconds;
  }

 private:
  double _time = 0;
};

}  // namespace plk
