#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plk {

// One camera picture: RGBA rows from the top. Never written again once handed out, so the screen and
// the recorder share it without copying.
struct CameraFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// A camera as the game sees it: opened at a requested size (the device takes its nearest), asked once a
// frame for a newer picture, and switched between the cameras found.
class CameraSource {
 public:
  virtual ~CameraSource() = default;

  // Opens the chosen camera; false with the reason when it cannot.
  virtual bool Open(int width, int height, std::string& error) = 0;
  virtual void Close() = 0;
  virtual bool IsPlaying() const = 0;
  // Whether a picture newer than the one last taken has arrived. `now` is the game's time in seconds,
  // which paces a source that has no clock of its own.
  virtual bool DidUpdateThisFrame(double now) = 0;
  // The newest picture, or null before the first.
  virtual std::shared_ptr<const CameraFrame> Frame() const = 0;
  virtual bool IsFrontFacing() const = 0;
  // Chooses the camera for the next Open: the front-facing one when asked, else another one found.
  virtual void SetFrontFacing(bool front) = 0;
  // What the player is told the camera is.
  virtual std::string Name() const = 0;
};

}  // namespace plk
