/*
 * Keeps the lava climb's two stored lists and the last shown stage. The member list is handed to a
 * StoredList, while the show list is read from its JSON on first use and held in show_, which the
 * show-data methods reach through ShowList. Resetting, removing and filling write the whole show
 * list back. The shown stage is held in memory.
 */
#include "src/events/lava/LavaRecords.h"

#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Random.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/Port.h"
#include "src/player/items/UserDataMgr.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

LavaRecords& LavaRecords::Get() { return GameContext::Current().Get<LavaRecords>(); }

int LavaRecords::GetLavaStageMember(int stage) { return members_.At(stage); }
std::vector<int>& LavaRecords::GetLavaStageMembers() { return members_.Items(); }
void LavaRecords::SaveLavaStageMembers() { members_.Save(); }

LavaActivityShowDataList& LavaRecords::ShowList() {
  if (!show_) {
    const std::string text = PDS::GetString(K::LavaActivityShowData);
    if (!text.empty()) {
      try {
        const auto j = engine::ParseJson(text);
        // Parsing fills a local list first, so an entry that throws halfway leaves show_ empty
        // rather than half filled.
        LavaActivityShowDataList list;
        for (const auto& e : j.at("List")) {
          auto r = std::make_shared<LavaActivityShowData>();
          r->PortraitId = e.at("PortraitId").get<int>();
          r->FrameId = e.at("FrameId").get<int>();
          list.List.push_back(r);
        }
        show_ = std::move(list);
      } catch (const std::exception&) {
        Log::ErrorFormat("Convert lava show data failed, raw json:{0}", text);
      }
    }
    // Missing or unreadable text gives an empty list, cached so that the parse isn't tried again
    // until Forget.
    if (!show_) show_.emplace();
  }
  return *show_;
}

void LavaRecords::SaveShowList() {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& r : ShowList().List)
    if (r) list.push_back({{"PortraitId", r->PortraitId}, {"FrameId", r->FrameId}});
  PDS::SetString(K::LavaActivityShowData, nlohmann::ordered_json{{"List", list}}.dump());
}

std::shared_ptr<LavaActivityShowData> LavaRecords::GetLavaShowData(int index) {
  const auto& l = ShowList().List;
  if (index < 0 || index >= static_cast<int>(l.size())) return nullptr;
  return l[static_cast<size_t>(index)];
}
int LavaRecords::GetLavaShowDataCount() { return static_cast<int>(ShowList().List.size()); }

std::shared_ptr<LavaActivityShowData> LavaRecords::NewLavaShowData(bool isPlayer) {
  auto r = std::make_shared<LavaActivityShowData>();
  if (isPlayer) {
    r->PortraitId = -1;
    r->FrameId = -1;
  } else {
    r->PortraitId = Port<PortraitSource>::Get().RandomPortraitId();
    r->FrameId = engine::Random::Range(1, 7);
  }
  return r;
}

void LavaRecords::ResetLavaShowData() {
  auto& l = ShowList().List;
  l.clear();
  for (int i = 0; i < 12; ++i) l.push_back(NewLavaShowData(i == 0));
  SaveShowList();
}

void LavaRecords::RemoveLavaShowData(const std::shared_ptr<LavaActivityShowData>& record) {
  auto& l = ShowList().List;
  for (size_t i = l.size(); i-- > 0;) {
    // Compares pointers, not contents, so two players with the same portrait and frame stay
    // distinct. A record taken before ResetLavaShowData no longer matches.
    if (l[i] == record) {
      l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
      SaveShowList();
      return;
    }
  }
}

void LavaRecords::FillLavaShowData(int count) {
  auto& l = ShowList().List;
  bool added = false;
  // A list of 9 with count 12 gains 3 records and is stored once; a longer list isn't cut.
  while (static_cast<int>(l.size()) < count) {
    l.push_back(NewLavaShowData(false));
    added = true;
  }
  if (added) SaveShowList();
}

void LavaRecords::CaptureShown() { shownStage_ = PDS::GetInt(K::LavaActivityStage); }

// Drops the cached values without saving the show list; the next ShowList call reads the store
// again.
void LavaRecords::Forget() {
  members_.Forget();
  show_.reset();
  shownStage_ = 0;
}
