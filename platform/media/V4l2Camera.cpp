#include "platform/media/V4l2Camera.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "platform/media/MediaModule.h"

namespace plk {

// The reading side: the thread (in the FFmpeg module) that decodes the device's pictures.
struct V4l2Camera::Reader : media::CameraShared {
  ~Reader() {
    stop = true;
    if (thread.joinable()) thread.join();
  }
};

V4l2Camera::V4l2Camera(std::vector<std::string> devices) : _devices(std::move(devices)) {
  if (_devices.empty()) _devices = FindDevices();
}

V4l2Camera::~V4l2Camera() = default;

std::vector<std::string> V4l2Camera::FindDevices() {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("video", 0) == 0) found.push_back(entry.path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

bool V4l2Camera::Open(int width, int height, std::string& error) {
  Close();
  if (_devices.empty()) {
    error = "no camera found";
    return false;
  }
  const media::Module* module = media::Load(error);
  if (!module) {
    error = "cannot use the camera: " + error;
    return false;
  }
  auto reader = std::make_unique<Reader>();
  if (!module->openCamera(*reader, _devices[_current], width, height, error)) return false;
  _reader = std::move(reader);
  return true;
}

void V4l2Camera::Close() {
  _reader.reset();
  _frame.reset();
}

bool V4l2Camera::IsPlaying() const {
  return _reader && _reader->playing;
}

bool V4l2Camera::DidUpdateThisFrame(double) {
  if (!_reader) return false;
  std::lock_guard hold(_reader->lock);
  if (!_reader->fresh) return false;
  _reader->fresh = false;
  _frame = _reader->newest;
  return true;
}

void V4l2Camera::SetFrontFacing(bool front) {
  // Each swap asks for "the other one": the next camera found, round to the first again.
  if (_devices.empty() || front == IsFrontFacing()) return;
  _current = (_current + 1) % _devices.size();
}

std::string V4l2Camera::Name() const {
  return _devices.empty() ? "no camera" : _devices[_current];
}

}  // namespace plk
