#pragma once
// Typed game events on top of ZEventSystem. Every event that carries values has a struct here,
// named after its GameEventId, whose fields are the argument array's slots in order. A sender
// builds the struct and a receiver takes it, both compiled against this one definition, so a
// sender and a receiver that disagree on a payload do not compile.
//
//   GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(product), seller});
//   GameEvents::On<GameEvents::OnPaySuccess>(this, [this](const GameEvents::OnPaySuccess& e) { Grant(e.product); });
//   GameEvents::On<GameEvents::OnAddProp>(this, &UITopWidget::OnAddProp);  // void OnAddProp(const GameEvents::OnAddProp&)
//   ZEventSystem::Unregister(GameEventIds::OnPaySuccess, this);             // unregistering stays by id
//
// Events without values keep the hub's plain calls (ZEventSystem::DispatchEvent(GameEventIds::
// OnRefreshMain), a ZeventHandler that ignores the array).
//
// The hub still carries the untyped array, so a raw dispatch reaches typed handlers too. Unpacking
// reads each slot as its field's type the way engine::ArgAt does (numbers convert between each
// other, an enum takes its number, a string takes a C string); a slot past the end of the array,
// or an empty one, leaves the field's default. An array that does not fit (a slot of another type,
// more slots than fields) is logged as "GameEvents.Unpack failed, eventType:{0} obj:{1}, {2}" and
// that handler is skipped. An empty std::optional field leaves its slot out of the array, which is
// how an event that is sent with or without a value says so; optional fields come last.
//
// Types of the layers above (items, levels, widgets) are only declared here: a sender or a
// receiver includes their headers.
#include <any>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Args.h"
#include "src/core/ArgSlots.h"
#include "src/core/PopParam.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/FlyGameStar.h"
#include "src/core/ids/event/LevelResult.h"
#include "src/core/ids/event/OnActivityCollectShowAward.h"
#include "src/core/ids/event/OnAddProp.h"
#include "src/core/ids/event/OnBuyFreeEndlessTreasure.h"
#include "src/core/ids/event/OnCaptureEntityOver.h"
#include "src/core/ids/event/OnClaimTeamWelfareOver.h"
#include "src/core/ids/event/OnEditorSelectEntity.h"
#include "src/core/ids/event/OnEnterGame.h"
#include "src/core/ids/event/OnFbLogin.h"
#include "src/core/ids/event/OnGiveTeamHelpOver.h"
#include "src/core/ids/event/OnGroupDataResponse.h"
#include "src/core/ids/event/OnGuideGoodsEliminateOver.h"
#include "src/core/ids/event/OnHandlePreProp.h"
#include "src/core/ids/event/OnHorizonScrollEmpty.h"
#include "src/core/ids/event/OnMainPop.h"
#include "src/core/ids/event/OnMainShopCoin.h"
#include "src/core/ids/event/OnPauseMainLoop.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/event/OnQueryTeamBattleResponse.h"
#include "src/core/ids/event/OnQueryTeamInfoResult.h"
#include "src/core/ids/event/OnQueryUserTeamDataResult.h"
#include "src/core/ids/event/OnRefreshTeamMsg.h"
#include "src/core/ids/event/OnSaveMapSuccess.h"
#include "src/core/ids/event/OnShowCombo.h"
#include "src/core/ids/event/OnShowFreezeTime.h"
#include "src/core/ids/event/OnShowGameCollectActivity.h"
#include "src/core/ids/event/OnShowMain.h"
#include "src/core/ids/event/OnStartGame.h"
#include "src/core/ids/event/OnVideoAdCancel.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/event/RequestGameBusyCount.h"
#include "src/core/ids/event/RequestGameBusyTime.h"
#include "src/core/ids/event/ShowSpaceMissionRank.h"

enum class ItemId : int32_t;
enum class LevelKind : int32_t;
namespace levels {
enum class LevelDifficulty : int32_t;
}
struct PropRecord;
class UIHorizonScrollWidget;

// Names the event's id and its fields in array order; goes inside the struct named after the id.
#define GAME_EVENT_FIELDS(Name, ...)                     \
  static constexpr GameEventId kId = GameEventIds::Name; \
  using Self = Name;                                     \
  auto Fields() { return std::tie(__VA_ARGS__); }        \
  auto Fields() const { return std::tie(__VA_ARGS__); }

namespace GameEvents {

// ---------------------------------------------------------------- payloads

// A rewarded video played to its end.
struct OnVideoAdOver {
  std::string placement;
  GAME_EVENT_FIELDS(OnVideoAdOver, placement)
};

// A rewarded video closed before its end.
struct OnVideoAdCancel {
  std::string placement;
  GAME_EVENT_FIELDS(OnVideoAdCancel, placement)
};

// A purchase was booked; only the seller that started it grants it.
struct OnPaySuccess {
  int product = 0;  // the IapProductId's number
  int seller = 0;   // the seller id the purchase was started with (0: none)
  GAME_EVENT_FIELDS(OnPaySuccess, product, seller)
};

// The map editor saved a map.
struct OnSaveMapSuccess {
  int mapId = 0;
  GAME_EVENT_FIELDS(OnSaveMapSuccess, mapId)
};

struct OnShowFreezeTime {
  bool shown = false;
  GAME_EVENT_FIELDS(OnShowFreezeTime, shown)
};

// The level of the game controller's session is to start (its board is built by LevelPlay's
// StartLevel): sent by the scene switcher on arrival in the game scene and by an entry made inside
// it. It carries nothing; what is played is the controller's session.
struct OnStartGame {
  GAME_EVENT_FIELDS(OnStartGame)
};

// An item's count changed.
struct OnAddProp {
  ItemId item{};  // ItemId::None
  int count = 0;  // the item's count after the change
  GAME_EVENT_FIELDS(OnAddProp, item, count)
};

// A group (ranking category) query answered.
struct OnGroupDataResponse {
  int category = 0;
  bool success = false;
  GAME_EVENT_FIELDS(OnGroupDataResponse, category, success)
};

// The floating message the main view shows on its current page.
struct OnMainPop {
  PopParam pop;
  GAME_EVENT_FIELDS(OnMainPop, pop)
};

// The team messages changed; `reload` is sent by the answers that bring a new list.
struct OnRefreshTeamMsg {
  std::optional<bool> reload;
  GAME_EVENT_FIELDS(OnRefreshTeamMsg, reload)
};

struct OnGiveTeamHelpOver {
  std::string messageId;
  GAME_EVENT_FIELDS(OnGiveTeamHelpOver, messageId)
};

struct OnQueryTeamInfoResult {
  bool success = false;
  GAME_EVENT_FIELDS(OnQueryTeamInfoResult, success)
};

struct OnQueryTeamBattleResponse {
  bool success = false;
  GAME_EVENT_FIELDS(OnQueryTeamBattleResponse, success)
};

struct OnQueryUserTeamDataResult {
  bool success = false;
  GAME_EVENT_FIELDS(OnQueryUserTeamDataResult, success)
};

// The home page's queue of popups pauses (true) or resumes (false).
struct OnPauseMainLoop {
  bool paused = false;
  GAME_EVENT_FIELDS(OnPauseMainLoop, paused)
};

// The space mission's race view shows (true) or hides (false) its panel; its info view asks for it
// when it closes.
struct ShowSpaceMissionRank {
  bool shown = false;
  GAME_EVENT_FIELDS(ShowSpaceMissionRank, shown)
};

// The social login's answer.
struct OnFbLogin {
  int loggedIn = 0;  // 1 when the login succeeded
  GAME_EVENT_FIELDS(OnFbLogin, loggedIn)
};

// The collect activity's award panel shows or hides.
struct OnActivityCollectShowAward {
  bool shown = false;
  GAME_EVENT_FIELDS(OnActivityCollectShowAward, shown)
};

// Coins fly from a screen point to the top bar.
struct OnMainShopCoin {
  glm::vec3 screenPoint{0.f};
  int coins = 0;
  bool blockInput = false;
  GAME_EVENT_FIELDS(OnMainShopCoin, screenPoint, coins, blockInput)
};

struct OnShowMain {
  bool show = false;
  bool capture = false;
  GAME_EVENT_FIELDS(OnShowMain, show, capture)
};

// A carousel lost its last node.
struct OnHorizonScrollEmpty {
  UIHorizonScrollWidget* widget = nullptr;
  GAME_EVENT_FIELDS(OnHorizonScrollEmpty, widget)
};

struct OnBuyFreeEndlessTreasure {
  int stage = 0;
  GAME_EVENT_FIELDS(OnBuyFreeEndlessTreasure, stage)
};

// A drag in the eliminate guide ended; `matched` tells whether it eliminated.
struct OnGuideGoodsEliminateOver {
  bool matched = false;
  GAME_EVENT_FIELDS(OnGuideGoodsEliminateOver, matched)
};

// The pre-props to present at the level's start.
struct OnHandlePreProp {
  std::optional<std::vector<PropRecord>> props;
  GAME_EVENT_FIELDS(OnHandlePreProp, props)
};

// A collect-activity pickup flies from a screen point.
struct OnShowGameCollectActivity {
  glm::vec3 screenPoint{0.f};
  GAME_EVENT_FIELDS(OnShowGameCollectActivity, screenPoint)
};

struct OnEditorSelectEntity {
  std::string entityName;
  GAME_EVENT_FIELDS(OnEditorSelectEntity, entityName)
};

// The entity tool wrote a picture of the entity.
struct OnCaptureEntityOver {
  std::string entityName;
  GAME_EVENT_FIELDS(OnCaptureEntityOver, entityName)
};

struct OnShowCombo {
  int count = 0;
  glm::vec3 boardPoint{0.f};
  GAME_EVENT_FIELDS(OnShowCombo, count, boardPoint)
};

// The pre-prop guide closed with this item.
struct OnEnterGame {
  ItemId item{};  // ItemId::None
  GAME_EVENT_FIELDS(OnEnterGame, item)
};

struct OnClaimTeamWelfareOver {
  std::string messageId;
  GAME_EVENT_FIELDS(OnClaimTeamWelfareOver, messageId)
};

// Stars fly from a board point to the HUD.
struct FlyGameStar {
  glm::vec3 boardPoint{0.f};
  int stars = 0;
  GAME_EVENT_FIELDS(FlyGameStar, boardPoint, stars)
};

// The level view counts as busy until at least now plus `seconds`.
struct RequestGameBusyTime {
  float seconds = 0.f;
  GAME_EVENT_FIELDS(RequestGameBusyTime, seconds)
};

// true adds one busy hold to the level view, false releases one.
struct RequestGameBusyCount {
  bool take = false;
  GAME_EVENT_FIELDS(RequestGameBusyCount, take)
};

// What the handlers of a level's result ask of the popups that follow it: the board opens them.
struct LevelResultReply {
  // The victory popup's first value: the lava climb went one stage up (its view takes the exit).
  bool victoryClimb = false;
  // Views opened one after another before the fail popup, each waited for until it closes (their
  // typed params packed with ViewParams::Pack).
  std::vector<std::pair<ViewId, engine::Args>> beforeFail;
  // Run once the victory popup is open.
  std::vector<std::function<void()>> afterVictoryOpened;
};

// A level ended: sent once by the board, after its own bookings of the level and before its
// popups, won or not (a quit is a loss that was not played out). The running events book their
// share from it (src/player/events/LevelResultBook.h); `reply`, when given, collects what they ask
// of the popups.
struct LevelResult {
  LevelKind kind{};  // LevelKind::Normal's number is 1: a default-made result names no kind
  int levelId = 0;
  levels::LevelDifficulty difficulty{};
  bool hasRecord = false;  // the level's record was loaded (a fixture board has none)
  bool won = false;
  bool quit = false;
  int stars = 0;
  float timeUsed = 0.f;  // seconds of play
  int maxCombo = 0;
  int comboRuns = 0;
  LevelResultReply* reply = nullptr;
  GAME_EVENT_FIELDS(LevelResult, kind, levelId, difficulty, hasRecord, won, quit, stars, timeUsed, maxCombo, comboRuns, reply)
};

// ---------------------------------------------------------------- sending and receiving

// A payload struct: it names its id and its fields with GAME_EVENT_FIELDS under its own name.
template <class E>
concept Event = std::is_same_v<typename E::Self, E> && std::same_as<std::remove_cv_t<decltype(E::kId)>, GameEventId> &&
    requires(E& e, const E& c) {
  e.Fields();
  c.Fields();
};

namespace detail {

using ArgSlots::OptionalValue;
using ArgSlots::ReadSlot;

// "argument 1 holds std::string, expected int".
std::string SlotMismatch(std::size_t index, const std::type_info& held, const std::type_info& expected);
std::string TooManySlots(std::size_t given, std::size_t fields);
void LogUnpackFailed(GameEventId id, const std::string& ownerText, const std::string& problem);

template <class F>
bool ReadField(const engine::Args& args, std::size_t i, F& field, std::string& problem) {
  if (i >= args.size() || !args[i].has_value()) return true;
  using Value = typename OptionalValue<F>::type;
  if constexpr (std::is_void_v<Value>) {
    if (ReadSlot(args[i], field)) return true;
    problem = SlotMismatch(i, args[i].type(), typeid(F));
  } else {
    Value value{};
    if (ReadSlot(args[i], value)) {
      field = std::move(value);
      return true;
    }
    problem = SlotMismatch(i, args[i].type(), typeid(Value));
  }
  return false;
}

// False once an empty optional left its slot out: the fields after it go too.
template <class F>
bool WriteField(engine::Args& args, const F& field) {
  if constexpr (std::is_void_v<typename OptionalValue<F>::type>) {
    args.emplace_back(field);
    return true;
  } else {
    if (!field) return false;
    args.emplace_back(*field);
    return true;
  }
}

}  // namespace detail

// The argument array of `e`, one slot per field.
template <Event E>
engine::Args Pack(const E& e) {
  engine::Args args;
  std::apply([&args](const auto&... field) { static_cast<void>((detail::WriteField(args, field) && ...)); }, e.Fields());
  return args;
}

// The payload in `args`, or nothing when the array does not fit E (`problem` then says why).
template <Event E>
std::optional<E> Unpack(const engine::Args& args, std::string* problem = nullptr) {
  E e{};
  auto fields = e.Fields();
  constexpr std::size_t n = std::tuple_size_v<decltype(fields)>;
  std::string why;
  if (args.size() > n) {
    why = detail::TooManySlots(args.size(), n);
  } else {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      static_cast<void>((detail::ReadField(args, I, std::get<I>(fields), why) && ...));
    }
    (std::make_index_sequence<n>{});
  }
  if (why.empty()) return e;
  if (problem) *problem = std::move(why);
  return std::nullopt;
}

// Dispatches E's id with the payload's array.
template <Event E>
void Send(const E& e) {
  ZEventSystem::DispatchEvent(E::kId, Pack(e));
}

// Registers `fn(const E&)` for E's id on behalf of `owner` (the hub's rules: a null owner does
// nothing). An array that does not fit E is logged and `fn` is not called for it.
template <Event E, class Owner, class F>
requires std::is_invocable_v<const F&, const E&>
void On(Owner* owner, F fn) {
  if (!owner) return;
  ZEventSystem::Register(E::kId, owner, ZeventHandler(owner, [owner, fn = std::move(fn)](const engine::Args& args) {
                           std::string problem;
                           if (std::optional<E> e = Unpack<E>(args, &problem)) {
                             fn(static_cast<const E&>(*e));
                           } else {
                             detail::LogUnpackFailed(E::kId, ZEventSystem::OwnerTextOf<Owner>(owner), problem);
                           }
                         }));
}

// The same with a method of the owner.
template <Event E, class Owner>
void On(Owner* owner, void (Owner::*method)(const E&)) {
  if (!owner) return;
  if (!method) {
    ZEventSystem::Register(E::kId, owner, ZeventHandler());  // logged by the hub as a missing handler
    return;
  }
  On<E>(owner, [owner, method](const E& e) { (owner->*method)(e); });
}

}  // namespace GameEvents
