#include "platform/render/FrameCapture.h"

#include "platform/render/Renderer.h"

namespace plk {

bool FrameCapture::SavePng(const std::string& path, std::string& error) {
  if (!renderer) {
    error = "no frame has been drawn to capture";
    return false;
  }
  return renderer->SavePng(path, error);
}

bool FrameCapture::Grab(Texture& into, std::string& error) {
  if (!renderer) {
    error = "no frame has been drawn to capture";
    return false;
  }
  return renderer->Grab(into, error);
}

}  // namespace plk
