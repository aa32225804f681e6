#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/CameraSource.h"

namespace plk {

// A camera that draws its own moving test picture (colour bars, a sweeping block, a frame counter in
// bars), paced by the game's time, so the camera screen, the recorder and the tests run on machines
// without a camera, with the same pictures on every run. It has a front and a back "camera", which differ
// in the block's colour.
class SyntheticCamera : public CameraSource {
 public:
  // The picture's size whatever is requested, as a device has sizes of its own.
  explicit SyntheticCamera(int width = 720, int height = 1280, double frameRate = 30);

  bool Open(int width, int height, std::string& error) override;
  void Close() override;
  bool IsPlaying() const override { return _open; }
  bool DidUpdateThisFrame(double now) override;
  std::shared_ptr<const CameraFrame> Frame() const override { return _frame; }
  bool IsFrontFacing() const override { return _front; }
  void SetFrontFacing(bool front) override { _front = front; }
  std::string Name() const override;

  // For tests: Open fails with this reason while it is set.
  std::string failWith;
  // Pictures drawn since the camera was made (for tests).
  std::int64_t FramesDrawn() const { return _drawn; }

 private:
  void DrawBars();
  void Draw(std::int64_t index);

  int _width;
  int _height;
  double _frameRate;
  bool _open = false;
  bool _front = true;
  double _openedAt = -1;
  std::int64_t _index = -1;
  std::int64_t _drawn = 0;
  std::vector<std::uint8_t> _bars;
  std::shared_ptr<const CameraFrame> _frame;
  // Pictures no one holds any more, reused rather than allocated again.
  std::vector<std::shared_ptr<CameraFrame>> _pool;
};

}  // namespace plk
