/*
 * Keeps ad play counts and the first ad revenues in memory over PlayerDataStore. A cache is filled
 * on first use and written back as a comma-separated list on each change, so an empty optional
 * means "not loaded yet", not "no data". Forget and ClearVideoPlayRecord return caches to that
 * state.
 */
#include "src/monetisation/AdRecords.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "src/core/GameContext.h"
#include "src/player/PlayerDataStore.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

namespace {

int AddAmount(std::optional<std::vector<float>>& cache, K key, float revenue) {
  if (!cache) cache = PDS::GetFloatList(key, ',');
  const int n = static_cast<int>(cache->size());
  // The count is taken before the push, so it is also the new revenue's index: the first call
  // returns 0, the third 2, and later calls return 3 and store nothing.
  if (n <= 2) {
    cache->push_back(revenue);
    PDS::SetFloatList(*cache, key, ",");
  }
  return n;
}

float GetAmount(std::optional<std::vector<float>>& cache, K key, int index) {
  if (!cache) cache = PDS::GetFloatList(key, ',');
  if (index < 0 || index >= static_cast<int>(cache->size())) return 0.f;
  return (*cache)[static_cast<size_t>(index)];
}

}  // namespace

AdRecords& AdRecords::Get() { return GameContext::Current().Get<AdRecords>(); }

std::vector<std::pair<std::string, int>>& AdRecords::Plays() {
  if (!plays_) {
    plays_.emplace();
    const auto pieces = PDS::GetStringList(K::VideoPlayTimesRecord, ',');
    // Pieces go in pairs; a last name without a count is ignored.
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
      int n = 0;
      const std::string& t = pieces[i + 1];
      auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
      // A count that is not wholly a number, or is out of range, reads as 0 but keeps its
      // placement.
      if (ec != std::errc() || end != t.data() + t.size()) n = 0;
      bool seen = false;
      for (auto& [name, c] : *plays_) seen = seen || name == pieces[i];
      // The first pair of a repeated name wins: "a,2,a,5" loads a with 2.
      if (!seen) plays_->emplace_back(pieces[i], n);
    }
  }
  return *plays_;
}

int AdRecords::GetVideoPlayCount(std::string_view placement) {
  for (auto& [name, c] : Plays())
    if (name == placement) return c;
  return 0;
}

void AdRecords::RecordVideoPlay(std::string_view placement) {
  auto& plays = Plays();
  auto it = std::find_if(plays.begin(), plays.end(), [&](const auto& p) { return p.first == placement; });
  if (it == plays.end()) {
    plays.emplace_back(std::string(placement), 0);
    // emplace_back may reallocate the vector, so the iterator is taken anew.
    it = plays.end() - 1;
  }
  if (it->second < std::numeric_limits<int>::max()) ++it->second;
  std::vector<std::string> list;
  for (auto& [name, c] : plays) {
    list.push_back(name);
    list.push_back(std::to_string(c));
  }
  PDS::SetStringList(list, K::VideoPlayTimesRecord, ",");
}

void AdRecords::ClearVideoPlayRecord() {
  PDS::DeleteKey(K::VideoPlayTimesRecord);
  // Without dropping the cache, the next RecordVideoPlay would write the deleted counts back.
  plays_.reset();
}

int AdRecords::AddInterstitialAdAmount(float revenue) {
  return AddAmount(interstitials_, K::InterstitialAdAmountRecord, revenue);
}
float AdRecords::GetInterstitialAdAmount(int index) { return GetAmount(interstitials_, K::InterstitialAdAmountRecord, index); }
int AdRecords::AddVideoAdAmount(float revenue) { return AddAmount(videos_, K::VideoAdAmountRecord, revenue); }
float AdRecords::GetVideoAdAmount(int index) { return GetAmount(videos_, K::VideoAdAmountRecord, index); }

// Drops only the memory copies; the next access reads the store again.
void AdRecords::Forget() {
  plays_.reset();
  interstitials_.reset();
  videos_.reset();
}
