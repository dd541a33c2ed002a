/*
 * Helpers around items, rewards and the way into a level, written as free functions over the
 * strategy tables, the player store and the UI. The item functions map an id to text keys, price,
 * unlock key and icon, and answer an id they don't cover with an empty, zero or None value.
 * RollPropConfigs draws rewards from weighted lists, and MergePropConfigs joins entries of one
 * type. The level start functions choose between the graduate round and the player's current
 * normal level. The rest covers version checks, language indexes, month names and colours.
 */
#include "src/player/gameutil/GameUtilItems.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "platform/SDKInterface.h"
#include "src/core/Log.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/view/Level.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/ResNameFwd.h"
#include "src/core/res/names/AudioName/SOUND_COMMON_BTN.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_CLOCK.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_COIN.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_DOUBLE_STAR.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_FREEZE.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_INFINITY_LIFE.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_LIFE.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_MAGIC_WAND.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_MAGNET.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_MAGNIFIER.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_SWITCH.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/player/timed/PrivilegeRegistry.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

namespace GameUtil {

namespace {
// Two closed id ranges, 101 to 103 and 201 to 204; the ids between them, such as 104 or 200, are
// not listed.
bool IsListedProp(ItemId item) {
  const int v = static_cast<int>(item);
  return (v >= 101 && v <= 103) || (v >= 201 && v <= 204);
}
}  // namespace

// The key is built from the item's id name, so changing what ItemIdName returns also changes which
// text is looked up.
std::string GetPropNameKey(ItemId item) {
  return IsListedProp(item) ? std::string(ItemIdName(item)) + "Name" : std::string();
}

std::string GetPropDescKey(ItemId item) {
  return IsListedProp(item) ? std::string(ItemIdName(item)) + "Desc" : std::string();
}

// Ids 201 to 204 index the table by v - 201, so 203 costs 800. The table needs one price for each
// id in that range. An item without a price gives 0, which callers must not take as free.
int GetPropPrice(ItemId item) {
  static constexpr int kPropPrices[] = {500, 600, 800, 300};
  const int v = static_cast<int>(item);
  if (v >= 101 && v <= 103) return 400;
  if (v >= 201 && v <= 204) return kPropPrices[v - 201];
  return 0;
}

PlayerDataKey GetPropUnlockKey(ItemId item) {
  switch (item) {
    case ItemId::PreProp1: return K::UnlockPreProp1;
    case ItemId::PreProp2: return K::UnlockPreProp2;
    case ItemId::PreProp3: return K::UnlockPreProp3;
    case ItemId::Prop1: return K::UnlockProp1;
    case ItemId::Prop2: return K::UnlockProp2;
    case ItemId::Prop3: return K::UnlockProp3;
    case ItemId::Prop4: return K::UnlockProp4;
    default: return K::None;
  }
}

// The item is ignored, so one count applies to all props. A missing row, a missing parameter or
// text that is not a number gives 3, while a number below 1 gives 1: " +5 " gives 5, "5x" gives 3
// and "-2" gives 1.
int GetBuyPropCount(ItemId) {
  auto row = MiscStrategy::Instance().GetNode("d_buy_prop_count");
  if (!row) return 3;
  auto times = row->GetParam("times");
  if (!times) return 3;
  std::string_view s = *times;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus sign, so a leading plus is dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The check on `end` rejects trailing characters, which from_chars would leave unread without an
  // error; `ec` also catches a number too large for int.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
    Log::WarningFormat("GameUtil.GetBuyPropCount: \"times\" is not a whole number: {0}, using 3", *times);
    return 3;
  }
  // A pack of 0 or fewer would turn the purchase into a sale of props for coins.
  if (value < 1) {
    Log::WarningFormat("GameUtil.GetBuyPropCount: \"times\" is below 1: {0}, using 1", *times);
    return 1;
  }
  return value;
}

// The infinity version of a prop shares the icon of the plain prop; infinity life has its own.
SpriteName GetItemIconSpriteName(ItemId item) {
  switch (item) {
    case ItemId::Coin:
      return SpriteNames::UI_ICON_COMMON_PROP_COIN;
    case ItemId::Life:
      return SpriteNames::UI_ICON_COMMON_PROP_LIFE;
    case ItemId::InfinityLife:
      return SpriteNames::UI_ICON_COMMON_PROP_INFINITY_LIFE;
    case ItemId::PreProp1:
    case ItemId::InfinityPreProp1:
      return SpriteNames::UI_ICON_COMMON_PROP_MAGNET;
    case ItemId::PreProp2:
    case ItemId::InfinityPreProp2:
      return SpriteNames::UI_ICON_COMMON_PROP_CLOCK;
    case ItemId::PreProp3:
    case ItemId::InfinityPreProp3:
      return SpriteNames::UI_ICON_COMMON_PROP_DOUBLE_STAR;
    case ItemId::Prop1:
    case ItemId::InfinityProp1:
      return SpriteNames::UI_ICON_COMMON_PROP_MAGNIFIER;
    case ItemId::Prop2:
    case ItemId::InfinityProp2:
      return SpriteNames::UI_ICON_COMMON_PROP_MAGIC_WAND;
    case ItemId::Prop3:
    case ItemId::InfinityProp3:
      return SpriteNames::UI_ICON_COMMON_PROP_SWITCH;
    case ItemId::Prop4:
    case ItemId::InfinityProp4:
      return SpriteNames::UI_ICON_COMMON_PROP_FREEZE;
    default:
      return SpriteNames::None;
  }
}

// Null for an item without an icon and when no ResMgr is alive, so callers must test the result.
std::shared_ptr<engine::Sprite> GetItemIconSprite(ItemId item) {
  const SpriteName name = GetItemIconSpriteName(item);
  if (name == SpriteNames::None || !ResMgr::InstanceIfAlive()) return nullptr;
  return ResMgr::InstanceIfAlive()->GetSprite(name);
}

void RegisterInlineCoin() {
  if (std::shared_ptr<engine::Sprite> coin = GetItemIconSprite(ItemId::Coin)) engine::InlineSpriteAssets::Register("Coin", {coin});
}

int GetMaxLives() { return PrivilegeRegistry::LifePrivilege().IsActive() ? 8 : 5; }

bool IsWinStreakLevel(LevelKind kind) {
  if (!ActivityStrategy::Instance().GetNode("task_cycle_win_streak")) return false;
  return kind == LevelKind::Normal || kind == LevelKind::Round;
}

// Each inner list is one independent draw that adds at most one reward, so the result can be
// shorter than `lists`. A null pointer gives an empty result.
std::vector<PropConfig> RollPropConfigs(const std::vector<std::vector<PropConfigWeight>>* lists) {
  std::vector<PropConfig> result;
  if (!lists) return result;
  for (const auto& list : *lists) {
    // Summed in 64 bits because several large int weights together can exceed the int range.
    int64_t total = 0;
    for (const auto& w : list) total += std::max(0, w.Weight);
    // A list that is empty or has no positive weight is skipped without a draw.
    if (total <= 0) continue;
    const int r = engine::Random::Range(0, static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
    int64_t sum = 0;
    for (const auto& w : list) {
      // Negative weights count as 0 here exactly as in the total; the two sums must agree for the
      // draw to match the weights. With weights 1 and 3, r = 0 takes the first entry and r = 1 to
      // 3 the second.
      sum += std::max(0, w.Weight);
      if (sum > r) {
        // An entry with item None is a drawn blank: it ends the draw and adds nothing.
        if (w.Item != ItemId::None) result.emplace_back(w.Item, w.Count);
        break;
      }
    }
  }
  return result;
}

// Adds up entries of the same type in place, and the merged entry stays where the type first
// appeared: Coin 2, Life 1, Coin 3 becomes Coin 5, Life 1.
void MergePropConfigs(std::vector<PropConfig>* list) {
  if (!list) return;
  auto& l = *list;
  // Runs from the last index down to 1, so erasing entry i leaves the indexes still to visit
  // unchanged. Lists of 0 or 1 entries skip the loop.
  for (size_t i = l.size(); i-- > 1;) {
    for (size_t j = i; j-- > 0;) {
      if (l[j].Type == l[i].Type) {
        // The 64-bit sum is clamped to the int32 range, so huge counts stop at the limit and do
        // not wrap.
        const int64_t sum = static_cast<int64_t>(l[j].Count) + l[i].Count;
        l[j] = PropConfig(l[j].Type, static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
        l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
        // Entry i is gone after the erase. If its type appears again further ahead, entry j
        // carries the sum there when the outer loop reaches it.
        break;
      }
    }
  }
}

bool IsGraduateRunning() { return PDS::GetInt(K::GraduateActivityState) > 0; }

void OpenLevelStart(const LevelStart& start) { UIMgr::Instance().OpenView<UIViews::Level>({start}); }

// A running graduate activity takes precedence over the normal level. When the current level does
// not exist, a toast is shown instead, provided a view root is alive.
void OpenLevelStart() {
  if (IsGraduateRunning()) {
    OpenLevelStart(LevelStart::CurrentRound());
    return;
  }
  const int level = PDS::GetInt(K::CurLevel);
  const bool exists = Port<LevelLookup>::Get().NormalLevelExists(level);
  if (!exists) {
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast("GraduateDesc1", true);
    return;
  }
  OpenLevelStart(LevelStart::Normal(level));
}

engine::Routine CloseViewThenOpenLevelStartRoutine(ViewId view) {
  // The target is chosen before anything closes. Without one, the view is closed and no level view
  // follows.
  std::optional<LevelStart> target;
  if (IsGraduateRunning()) target = LevelStart::CurrentRound();
  else if (Port<LevelLookup>::Get().MaxLevel() >= PDS::GetInt(K::CurLevel)) target = LevelStart::CurrentNormal();
  if (!target) {
    UIMgr::Instance().CloseView(view);
    co_return;
  }
  // HoldMask is set before the close and cleared only after the level view is opened, so it covers
  // the frames spent waiting between the two views.
  UIMgr::Instance().HoldMask = true;
  UIMgr::Instance().CloseView(view);
  // Suspends until the old view has closed, so the level view opens after it and not on top of it.
  co_yield WaitViewClosed(view);
  OpenLevelStart(*target);
  UIMgr::Instance().HoldMask = false;
}

FrameTaskRef CloseViewThenOpenLevelStart(ViewId view) {
  return FrameTask::Start(CloseViewThenOpenLevelStartRoutine(view), false);
}

// `force` is written on every call, independent of the return value. Both tests are strict: with
// latest 12 and forced 11, version 10 gives true for both, version 11 only returns true, and
// version 12 gives false for both.
bool CheckVersionUpdate(bool& force) {
  const int code = SDKInterface::GetAppVersionCode();
  auto& cfg = GlobalConfigMgr::Instance();
  const int latest = cfg.Get(OnlineParamSection::version, {"version"}).GetInt();
  const int forced = cfg.Get(OnlineParamSection::version, {"force_version"}).GetInt();
  force = code < forced;
  return code < latest;
}

FlyHandle ShowFly(const ShowFlyParam& param) { return Port<ItemFlyView>::Get().Fly(param); }

void PlayButtonClick() {
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_COMMON_BTN, 0.01f, 1.f);
  SDKInterface::Shake();
}

bool IsNetworkReachable() { return SDKInterface::IsNetworkReachable(); }

// Accepts both full language names and locale codes, in any letter case. A language that matches
// none of the tests gives 0.
int LanguageIndexFromSystemLanguage(std::string_view language) {
  std::string l(language);
  // The unsigned char parameter matters because std::tolower is undefined for negative values,
  // which bytes above 127 can be as plain char.
  std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  auto starts = [&](std::string_view p) { return l.rfind(p, 0) == 0; };
  // Must come before the general "zh" test, which would also match these codes: "zh-TW" gives 7
  // and "zh-CN" gives 3.
  if (l == "chinesetraditional" || starts("zh_tw") || starts("zh-tw") || starts("zh_hk") || starts("zh-hk") ||
      starts("zh_hant") || starts("zh-hant"))
    return 7;
  if (l == "chinese" || l == "chinesesimplified" || starts("zh")) return 3;
  if (l == "french" || starts("fr")) return 1;
  if (l == "german" || starts("de")) return 4;
  if (l == "italian" || starts("it")) return 5;
  if (l == "japanese" || starts("ja")) return 8;
  if (l == "korean" || starts("ko")) return 9;
  if (l == "russian" || starts("ru")) return 2;
  if (l == "spanish" || starts("es")) return 6;
  return 0;
}

int GetSystemLanguageIndex() {
  return LanguageIndexFromSystemLanguage(SDKInterface::GetLanguage());
}

// Months count from 1, so 1 gives "January"; a number outside 1 to 12 gives an empty string.
std::string GetMonthName(int month) {
  static const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
  if (month < 1 || month > 12) return std::string();
  return kMonths[month - 1];
}

// Expects red * 65536 + green * 256 + blue, each 0 to 255, and gives an opaque colour. For
// 16744448, red is 255, green is 65408 - 65280 = 128 and blue is 0.
engine::Color ColorFromRgb(int v) {
  const int r = v / 65536;
  const int g = v / 256 - (v / 65536) * 256;
  const int b = v % 256;
  return engine::Color(r / 255.f, g / 255.f, b / 255.f, 1.f);
}

}  // namespace GameUtil
