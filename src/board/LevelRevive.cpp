// Revives and extra time: the time-up revive's price and seconds (with the remote extra for
// players who keep failing a level), the step-wise time of the clock pre-prop, and the hand-over
// of a finished rewarded video to the boxes. Remote values that set a price, a count or a time
// are range-checked: NaN, negatives and absurd sizes fall back to the packaged table's value.
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Strings.h"
#include "src/board/GameController.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/gameutil/Waits.h"
#include "src/levels/GameConst.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/strategy/GameStrategy.h"
#include "src/player/strategy/StrategyTables.h"

namespace strings = engine::strings;

namespace {

// Bounds of the remote values: beyond them a value is a mistake of the configuration.
constexpr int kMaxReviveExtraSeconds = 600;
constexpr int kMaxFailThreshold = 1000;
constexpr size_t kMaxTimePieces = 100;
constexpr float kMaxHintDelay = 600.f;

// The packaged MiscStrategy table, loaded once per context (none when that load failed).
struct PackagedMisc {
  std::unique_ptr<GameStrategy<MiscStrategyRow>> table;
  bool tried = false;
};

// The first row of that name in the packaged MiscStrategy table, or none.
MiscStrategy::RowPtr PackagedMiscRow(std::string_view name) {
  PackagedMisc& packaged = GameContext::Current().Get<PackagedMisc>();
  try {
    if (!packaged.tried) {
      packaged.tried = true;
      auto table = std::make_unique<GameStrategy<MiscStrategyRow>>();
      table->LoadPackaged(MiscStrategy::kName);
      packaged.table = std::move(table);
    }
    return packaged.table ? packaged.table->GetNode(name) : nullptr;
  } catch (const std::exception& e) {
    Log::ErrorFormat("GameController: packaged strategy row {0} not read: {1}", std::string(name), std::string(e.what()));
    return nullptr;
  }
}

MiscStrategy::RowPtr LiveMiscRow(std::string_view name) {
  try {
    return MiscStrategy::Instance().GetNode(name);
  } catch (const std::exception& e) {
    Log::ErrorFormat("GameController: strategy row {0} not read: {1}", std::string(name), std::string(e.what()));
    return nullptr;
  }
}

enum class Read { Ok, OutOfRange };

// The extra seconds of the row for f failed attempts. Texts that do not parse give no extra;
// values out of range give OutOfRange.
Read ReadReviveExtra(const MiscStrategyRow* row, int f, int& extra) {
  extra = 0;
  if (!row) return Read::Ok;
  const std::optional<std::string> failed = row->GetParam("times_failed");
  if (!failed) return Read::Ok;
  const std::optional<int32_t> t = strings::ParseInt32(*failed, strings::Blanks::Trim);
  if (!t) return Read::Ok;
  if (*t < 0 || *t > kMaxFailThreshold) return Read::OutOfRange;
  if (f - *t < 0) return Read::Ok;
  const std::optional<std::string> time = row->GetParam("time");
  if (!time || time->empty()) return Read::Ok;
  std::vector<std::string_view> pieces;
  for (std::string_view p : strings::Split(*time, '|'))
    if (!p.empty()) pieces.push_back(p);
  if (pieces.size() > kMaxTimePieces) return Read::OutOfRange;
  // Only separators: no piece to pick, no extra.
  if (pieces.empty()) return Read::Ok;
  const std::string_view piece = strings::Trim(pieces[std::min(static_cast<size_t>(f - *t), pieces.size() - 1)]);
  if (piece.empty()) return Read::Ok;
  const std::optional<int32_t> seconds = strings::ParseInt32(piece);
  if (!seconds) return Read::Ok;
  if (*seconds < 0 || *seconds > kMaxReviveExtraSeconds) return Read::OutOfRange;
  extra = *seconds;
  return Read::Ok;
}

// The row's "time" as seconds; none when it does not parse, OutOfRange for NaN, infinities,
// negatives and absurd delays.
Read ReadHintTime(const MiscStrategyRow* row, float& delay) {
  delay = 0.f;
  if (!row) return Read::Ok;
  const std::optional<std::string> text = row->GetParam("time");
  if (!text) return Read::Ok;
  float value = 0.f;
  try {
    size_t used = 0;
    value = std::stof(*text, &used);
    if (used != text->size()) return Read::Ok;
  } catch (const std::out_of_range&) {
    return Read::OutOfRange;
  } catch (const std::exception&) {
    return Read::Ok;
  }
  if (!std::isfinite(value) || value < 0.f || value > kMaxHintDelay) return Read::OutOfRange;
  delay = value;
  return Read::Ok;
}

}  // namespace

int GameController::GetRevivePrice() const {
  const int d = GetPaidReviveCount();
  if (d < 0) return 0;
  const auto& prices = levels::GameConst::RevivePrices();
  return prices[static_cast<size_t>(std::min(d, static_cast<int>(prices.size()) - 1))];
}

int GameController::GetReviveTime(int& extra) const {
  const int f = PlayerDataStore::GetInt(PlayerDataKey::CurLevelFailCount);
  MiscStrategy::RowPtr row = LiveMiscRow("d_revive_extra_add_time");
  if (ReadReviveExtra(row.get(), f, extra) == Read::OutOfRange) {
    Log::WarningFormat("GameController: d_revive_extra_add_time out of range ({0}); the packaged value is used",
                       row->ToString());
    if (ReadReviveExtra(PackagedMiscRow("d_revive_extra_add_time").get(), f, extra) != Read::Ok) extra = 0;
  }
  return BaseReviveSeconds + extra;
}

float GameController::ReadHintDelay(const MiscStrategyRow* row) {
  float delay = 0.f;
  if (ReadHintTime(row, delay) == Read::OutOfRange) {
    Log::WarningFormat("GameController: d_game_hint time out of range ({0}); the packaged value is used", row->ToString());
    if (ReadHintTime(PackagedMiscRow("d_game_hint").get(), delay) != Read::Ok) delay = 0.f;
  }
  return delay;
}

engine::Routine GameController::AddTimeRoutine(int seconds) {
  for (int i = 0; i < seconds; ++i) {
    AddTime(1.f);
    co_yield GameUtil::WaitMs(20);
  }
}

void GameController::OnRewardVideoFinished(const std::string& placement) {
  for (GoodsBox* box : Boxes)
    if (box) box->OnRewardedVideoFinished(placement);
}
