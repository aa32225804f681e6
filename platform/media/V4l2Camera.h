#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/CameraSource.h"

namespace plk {

// A real camera through the system's video devices (/dev/video*): a worker thread reads and decodes
// the device's pictures into RGBA, and the newest one waits for the main thread. The first device
// found counts as front-facing; each swap takes the next one, round to the first again.
class V4l2Camera : public CameraSource {
 public:
  // The devices to use, in order; empty takes every /dev/video* there is.
  explicit V4l2Camera(std::vector<std::string> devices = {});
  ~V4l2Camera() override;

  // The /dev/video* devices present, sorted.
  static std::vector<std::string> FindDevices();

  bool Open(int width, int height, std::string& error) override;
  void Close() override;
  bool IsPlaying() const override;
  bool DidUpdateThisFrame(double now) override;
  std::shared_ptr<const CameraFrame> Frame() const override { return _frame; }
  bool IsFrontFacing() const override { return _current == 0; }
  void SetFrontFacing(bool front) override;
  std::string Name() const override;

 private:
  struct Reader;
  std::vector<std::string> _devices;
  std::size_t _current = 0;
  std::unique_ptr<Reader> _reader;
  std::shared_ptr<const CameraFrame> _frame;
};

}  // namespace plk
