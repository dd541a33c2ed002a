#pragma once
// The ads' records: how often each rewarded-video placement played (VideoPlayTimesRecord, pairs of
// placement and count) and the revenues of the first three interstitials and videos
// (InterstitialAdAmountRecord, VideoAdAmountRecord). One lives in the current GameContext; the ads'
// install puts it behind the player layer's AdRecordsPort, so UserDataMgr's operations of the same
// names (the daily reset's clear, the strategy variables) reach the same values.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/player/records/FeatureRecordPorts.h"

class AdRecords : public AdRecordsPort {
 public:
  static AdRecords& Get();

  // Plays of the placement; 0 when it never played.
  int GetVideoPlayCount(std::string_view placement) override;
  // Counts one play (up to the int range) and stores every pair in first-seen order.
  void RecordVideoPlay(std::string_view placement) override;
  void ClearVideoPlayRecord() override;
  // Stores the revenue while fewer than three are kept; returns how many were kept before.
  int AddInterstitialAdAmount(float revenue) override;
  // The revenue at the index; 0 outside the list.
  float GetInterstitialAdAmount(int index) override;
  int AddVideoAdAmount(float revenue) override;
  float GetVideoAdAmount(int index) override;
  void Forget() override;

 private:
  std::vector<std::pair<std::string, int>>& Plays();

  std::optional<std::vector<std::pair<std::string, int>>> plays_;  // placement, count in first-seen order
  std::optional<std::vector<float>> interstitials_, videos_;
};
