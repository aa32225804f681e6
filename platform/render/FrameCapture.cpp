/*
 * Forwards saving and grabbing to the attached renderer, failing with a message while there is
 * none; writing out a picture the caller already holds needs no renderer, so it skips that check.
 */
#include "platform/render/FrameCapture.h"

#include "platform/render/PngFile.h"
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

bool FrameCapture::WritePng(const Texture& picture, const std::string& path, std::string& error) {
  return WritePngFile(picture, path, error);
}

}  // namespace plk
