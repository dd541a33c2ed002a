#pragma once
// The native bridge of the phone builds. On the desktop the adaptive banner reports no height (0),
// unless a test or tool sets one.
class NativeBridge {
 public:
  static inline int bannerHeightPx = 0;
  // The adaptive banner's height times the screen density, in pixels.
  static int GetBannerHeight() { return bannerHeightPx; }
};
