#pragma once
// The banner gifts, reset by the boot. Stand-in until monetisation is built: there are none.
class BannerGiftMgr {
 public:
  BannerGiftMgr() = delete;
  static void ResetGifts() {}
};
