#pragma once
// Plain records that responses carry. Texts read as nil are absent.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/backend/client/MsgCursor.h"
#include "src/backend/client/Text.h"

namespace velmora {

struct ServerUserInfo {
  Text userId;
  Text data;
};

struct UserStrategy {
  Text id;
  int32_t cycleIndex = 0;
  int64_t remainingTime = 0;
  int64_t createTime = 0;
  int64_t baseStartTime = 0;
  int64_t baseEndTime = 0;
  std::vector<Text> strategyInfoList;
};

struct TopInfo {
  Text encryptUserId;
  Text topData;
  Text teamId;
  Text teamName;
};

struct TeamTopInfo {
  Text id;
  Text name;
  Text logo;
  int32_t curMemberCount = 0;
  int32_t maxMemberCount = 0;
  int32_t score = 0;
};

struct UserEmail {
  Text id;
  int32_t category = 0;
  Text content;
  int32_t status = 0;
  int64_t createTime = 0;
};

struct ConfigInfo {
  int32_t category = 0;
  bool isUpdate = false;
  Text md5;
  Text value;
};

struct SeniorGroupInfo {
  int32_t category = 0;
  Text code;
  int32_t status = 0;
  int32_t validTimeInSecond = 0;
  int32_t calculateTimeInSecond = 0;
};

struct TransactionInfo {
  Text id;
  Text productId;
  int32_t status = 0;
};

// Shared readers of records that more than one response carries.
namespace wire {
// Reads the array header and the code; consumes a nil after it. True when the payload follows
// (no nil and the code is `successCode`).
bool ReadFrame(MsgCursor& r, int32_t& code, int32_t successCode = 200);
// The refresh-seconds-less top map: a map header m, then m times category, array of elements.
void ReadTopMap(MsgCursor& r, std::map<int32_t, std::vector<TopInfo>>& tops,
                std::map<int32_t, std::vector<TeamTopInfo>>& teamTops);
UserEmail ReadUserEmail(MsgCursor& r);
ConfigInfo ReadConfigInfo(MsgCursor& r);
SeniorGroupInfo ReadSeniorGroupInfo(MsgCursor& r);
ServerUserInfo ReadServerUserInfo(MsgCursor& r);
}  // namespace wire

}  // namespace velmora
