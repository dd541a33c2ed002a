#pragma once
// The launch exchange: any chosen set of start-up sections in one request.
#include <map>
#include <optional>
#include <vector>

#include "src/backend/client/Message.h"
#include "src/backend/client/Records.h"

namespace velmora {

struct LaunchParams {
  std::optional<std::vector<int32_t>> keyList;
  std::optional<std::vector<int32_t>> topCategoryList;
  std::optional<std::map<int32_t, Text>> configMd5Dict;
};

struct Req_Launch : ICustomSerialize {
  Text userId;
  std::optional<LaunchParams> launchParams;
  void Serialize(MsgWriter& w) const override;
};

struct Res_Launch : ICustomDeserialize {
  int32_t code = 0;
  int64_t serverTime = 0;
  std::optional<std::vector<UserEmail>> userEmailsList;
  std::optional<std::map<int32_t, std::vector<TopInfo>>> topInfoDictionary;
  std::optional<std::map<int32_t, std::vector<TeamTopInfo>>> teamTopInfoDictionary;
  std::optional<std::vector<UserStrategy>> userStrategyList;
  int32_t refreshSecond = 0;
  std::optional<ServerUserInfo> serverUserInfo;
  Text userTeamId;
  std::optional<std::vector<ConfigInfo>> configInfoList;
  std::optional<std::vector<SeniorGroupInfo>> seniorGroupInfoList;
  void Deserialize(MsgCursor& r) override;
};

// Writes an int-to-text map the way requests carry it: an array of [key, text] pairs.
void WriteIntTextPairs(MsgWriter& w, const std::optional<std::map<int32_t, Text>>& map);

}  // namespace velmora
