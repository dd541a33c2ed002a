/*
 * Color holds float channels for arithmetic and Color32 holds the packed byte form. Each converts
 * implicitly to the other. Color doesn't limit its channels; clamping happens on the way to bytes,
 * and bytes survive a round trip through Color unchanged.
 */
#pragma once
// Colours: floating point (0..1 per channel) and 8-bit per channel.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/vec4.hpp>

namespace engine {

struct Color32;

struct Color {
  float r = 0.f, g = 0.f, b = 0.f, a = 1.f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  explicit constexpr Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  // Defined below Color32, because its body reads members of a type that is only declared here.
  inline Color(const Color32& c);

  constexpr glm::vec4 vec4() const { return {r, g, b, a}; }
  constexpr bool operator==(const Color&) const = default;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }

  // t is clamped, so the result never runs past either end; alpha is blended like the other
  // channels.
  static Color Lerp(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  friend constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
  }
  // Alpha is scaled too: opaque white times 0.5 is half transparent grey.
  friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
};

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;

  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  Color32(const Color& c)
      : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
  constexpr bool operator==(const Color32&) const = default;

  // Rounds to nearest, so 0.5 gives 127.5 and then 128. Without the clamp, 1.1 would reach 281 and
  // wrap to 25 in the byte.
  static uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
  }
};
static_assert(sizeof(Color32) == 4);

inline Color::Color(const Color32& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}

}  // namespace engine
