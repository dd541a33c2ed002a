/*
 * Renders frames into a harness window without showing them and checks the pixels read back.
 * Graphics must be asked for in the options; a default harness has none and its captures fail.
 * Pixel coordinates and loaded images count rows from the top, unlike GL.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <epoxy/gl.h>

#include "engine/core/Engine.h"
#include "engine/core/Window.h"
#include "engine/testing/Harness.h"

using engine::testing::Harness;
using engine::testing::HarnessOptions;

TEST(Graphics, OffscreenFrameIsClearedCapturedAndRead) {
  HarnessOptions o;
  o.graphics = true;
  o.width = 64;
  o.height = 48;
  Harness h(o);
  ASSERT_TRUE(h.hasGraphics());
  engine::Window* w = h.engine().window();
  EXPECT_EQ(w->width(), 64);
  EXPECT_EQ(w->height(), 48);
  // Set before the step, because the frame itself does the clearing.
  h.engine().clearColor = {1.f, 0.f, 0.f, 1.f};
  h.Step();
  EXPECT_EQ(h.ReadPixel(0, 0), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(h.ReadPixel(63, 47), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(h.ReadPixel(64, 0), glm::u8vec4(0, 0, 0, 0));  // outside

  // A render system drawing the top half green shows up top-left first.
  h.engine().AddSystem(engine::FramePhase::Render, [] {
    glClearColor(0.f, 0.f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // Covers GL rows 24 to 47, which are rows 0 to 23 counted from the top: row 5 reads green and
    // row 40 keeps the blue.
    glScissor(0, 24, 64, 24);  // GL's origin is bottom-left
    glClearColor(0.f, 1.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Scissoring also limits glClear, so leaving it on would restrict later clears to this band.
    glDisable(GL_SCISSOR_TEST);
  });
  h.Step();
  EXPECT_EQ(h.ReadPixel(5, 5), glm::u8vec4(0, 255, 0, 255));
  EXPECT_EQ(h.ReadPixel(5, 40), glm::u8vec4(0, 0, 255, 255));

  std::string png = h.dataDir() + "/shot.png";
  ASSERT_TRUE(h.CapturePng(png));
  engine::Image img = engine::Image::LoadPng(png);
  EXPECT_EQ(img.width, 64);
  EXPECT_EQ(img.height, 48);
  EXPECT_EQ(img.At(5, 5), glm::u8vec4(0, 255, 0, 255));
}

TEST(Graphics, NoGraphicsMeansNoCapture) {
  Harness h;
  h.Step();
  EXPECT_FALSE(h.hasGraphics());
  EXPECT_FALSE(h.CapturePng(h.dataDir() + "/none.png"));
}

TEST(Graphics, WindowsOneAfterAnotherInOneProcess) {
  for (int i = 0; i < 2; ++i) {
    HarnessOptions o;
    o.graphics = true;
    // Widths 32 and then 40, so a size left over from the first window would show.
    o.width = 32 + i * 8;
    o.height = 32;
    Harness h(o);
    ASSERT_TRUE(h.hasGraphics());
    h.engine().clearColor = {0.f, 0.f, 1.f, 1.f};
    h.Step(2);
    EXPECT_EQ(h.lastFrame().width, 32 + i * 8);
    EXPECT_EQ(h.ReadPixel(1, 1), glm::u8vec4(0, 0, 255, 255));
  }
}
