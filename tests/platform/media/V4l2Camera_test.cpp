/*
 * Checks without a real camera that a device that cannot be used fails with its name in the error,
 * and that switching sides steps through the device list.
 */
#include "platform/media/V4l2Camera.h"

#include <gtest/gtest.h>

namespace plk {
namespace {

TEST(V4l2CameraTest, ADeviceThatIsNotThereFailsWithItsName) {
  struct Case {
    const char* name;
    std::vector<std::string> devices;
    const char* mentions;
  };
  const Case cases[] = {
      {"missing device", {"/dev/video-plinkora-none"}, "/dev/video-plinkora-none"},
      {"not a camera", {"/dev/null"}, "/dev/null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    V4l2Camera camera(c.devices);
    std::string error;
    EXPECT_FALSE(camera.Open(1280, 1280, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_FALSE(camera.IsPlaying());
    EXPECT_FALSE(camera.DidUpdateThisFrame(0));
    EXPECT_FALSE(camera.Frame());
  }
}

TEST(V4l2CameraTest, TheSwapGoesThroughTheCamerasFound) {
  V4l2Camera camera({"/dev/a", "/dev/b", "/dev/c"});
  EXPECT_TRUE(camera.IsFrontFacing());
  std::vector<std::string> seen;
  // Each change of facing moves on to the next device, starting from the first; the third change
  // wraps to /dev/a, so the fourth gives /dev/b again.
  for (int i = 0; i < 4; ++i) {
    camera.SetFrontFacing(!camera.IsFrontFacing());
    seen.push_back(camera.Name());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"/dev/b", "/dev/c", "/dev/a", "/dev/b"}));
}

}  // namespace
}  // namespace plk
