/*
 * Writes the launch request and reads the launch reply. The request is positional: identity and
 * configuration values come first, then the lists from the launch parameters, so the order of the
 * writes is the format. The reply is a map from integer keys to sections, read in whatever order
 * they arrive, each filling its own member. A section that is missing leaves its optional unset.
 */
#include "src/backend/client/LaunchMessages.h"

#include "src/backend/client/WireConfig.h"

namespace velmora {
using namespace wire;

void WriteIntTextPairs(MsgWriter& w, const std::optional<std::map<int32_t, Text>>& map) {
  // An absent map and an empty one look the same on the wire. Otherwise {1:"a", 2:"b"} goes out as
  // an array of two pairs, [1,"a"] and [2,"b"].
  if (!map || map->empty()) {
    w.ArrayHeader(0);
    return;
  }
  w.ArrayHeader(static_cast<uint32_t>(map->size()));
  for (const auto& [key, text] : *map) {
    w.ArrayHeader(2);
    w.Int(key);
    w.Str(text, "map text");
  }
}

void Req_Launch::Serialize(MsgWriter& w) const {
  LogSerialize("Req_Launch");
  const SdkConfig& c = Config();
  w.Str(c.projectId, "projectId");
  w.Str(userId, "userId");
  w.Str(c.language, "language");
  w.Int(c.platformId);
  w.Int(c.channelId);
  // Stands in when no parameters were given; it must live as long as the reference below, which
  // may point to it.
  const LaunchParams empty;
  const LaunchParams& p = launchParams ? *launchParams : empty;
  // With no keys the message ends after this one empty array; the categories and the MD5 pairs
  // follow only when there is at least one key.
  if (!p.keyList || p.keyList->empty()) {
    w.ArrayHeader(0);
    w.Flush();
    return;
  }
  w.ArrayHeader(static_cast<uint32_t>(p.keyList->size()));
  for (int32_t k : *p.keyList) w.Int(k);
  if (!p.topCategoryList || p.topCategoryList->empty()) {
    w.ArrayHeader(0);
  } else {
    w.ArrayHeader(static_cast<uint32_t>(p.topCategoryList->size()));
    for (int32_t k : *p.topCategoryList) w.Int(k);
  }
  WriteIntTextPairs(w, p.configMd5Dict);
  w.Flush();
}

void Res_Launch::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_Launch");
  // When the frame is not accepted, the sections are not read and the optionals stay as they were.
  if (!ReadFrame(r, code, 200)) return;
  int64_t n = r.ReadMapHeader();
  for (int64_t i = 0; i < n; ++i) {
    int32_t key = r.ReadInt32();
    switch (key) {
      case 1:
        serverTime = r.ReadInt64();
        break;
      case 2:
        refreshSecond = r.ReadInt32();
        // Both maps are created before reading, so they are present even if no entry follows.
        topInfoDictionary.emplace();
        teamTopInfoDictionary.emplace();
        ReadTopMap(r, *topInfoDictionary, *teamTopInfoDictionary);
        break;
      case 3: {
        uint32_t c = r.ReadArrayHeader();
        // An empty array leaves the optional unset, not set to an empty list.
        if (c < 1) break;
        userEmailsList.emplace();
        for (uint32_t k = 0; k < c; ++k) {
          // A nil entry is consumed and dropped, so the list can end up shorter than the announced
          // count.
          if (r.TryReadNil()) continue;
          userEmailsList->push_back(ReadUserEmail(r));
        }
        break;
      }
      case 4: {
        uint32_t c = r.ReadArrayHeader();
        if (c < 1) break;
        userStrategyList.emplace();
        for (uint32_t k = 0; k < c; ++k) {
          // The entry's field count is not used; the reads below rely on this exact order.
          r.ReadArrayHeader();
          UserStrategy s;
          s.id = r.ReadText();
          s.cycleIndex = r.ReadInt32();
          s.remainingTime = r.ReadInt64();
          s.createTime = r.ReadInt64();
          s.baseStartTime = r.ReadInt64();
          s.baseEndTime = r.ReadInt64();
          uint32_t infos = r.ReadArrayHeader();
          for (uint32_t j = 0; j < infos; ++j) s.strategyInfoList.push_back(r.ReadText());
          userStrategyList->push_back(std::move(s));
        }
        break;
      }
      case 5:
        serverUserInfo = ReadServerUserInfo(r);
        break;
      case 6:
        r.ReadArrayHeader();
        userTeamId = r.ReadText();
        break;
      case 7: {
        uint32_t c = r.ReadArrayHeader();
        if (c < 1) break;
        configInfoList.emplace();
        for (uint32_t k = 0; k < c; ++k) configInfoList->push_back(ReadConfigInfo(r));
        break;
      }
      case 8: {
        uint32_t c = r.ReadArrayHeader();
        if (c < 1) break;
        seniorGroupInfoList.emplace();
        for (uint32_t k = 0; k < c; ++k) seniorGroupInfoList->push_back(ReadSeniorGroupInfo(r));
        break;
      }
      default:
        // The unknown value must still be consumed, or the next key would be read from the middle
        // of it.
        r.Skip();
        break;
    }
  }
}

}  // namespace velmora
