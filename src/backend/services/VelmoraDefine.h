#pragma once
// The service layer's shared records and enumerations, beside the saved-data fields that the player
// layer builds (src/player/backend/VelmoraDataFields.h): the player-data record the backend stores, rows
// of server-ranked groups, the backend choice, and the date-time text of saved data (culture "en",
// general form: "12/25/2026 2:05:09 PM").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "src/player/backend/VelmoraDataFields.h"

namespace VelmoraDefine {

enum class LoginType { Device = 0, Facebook = 1, Apple = 2 };
enum class RankType { Global = 0, Local = 1, Team = 2, TeamLocal = 3 };
enum class TeamMsgType { Join = 1, Leave = 2, Kick = 3, Help = 4, Chat = 5, AddAdmin = 6, RemoveAdmin = 7, Welfare = 8 };
enum class TeamType { Public = 1, Private = 2 };
enum class EmailType { None = 0, Normal = 1, LevelUp = 2, OrderRecover = 3, FeedbackAward = 4, GameNotify = 5, TeamGiveLife = 6, Trash = 999 };

const char* LoginTypeName(LoginType t);
const char* RankTypeName(RankType t);

// One backend to talk to. A test backend is reached over plain HTTP.
struct InitData {
  std::string Desc;
  std::string HostName;
  int Port = 0;
  bool Test = false;
};

// The field's JSON value: an int, a float written as its shortest decimal form, a string, or the
// date-time text. A float that is not finite has no JSON form and is written as 0.
nlohmann::ordered_json FieldValue(const DataField& f);

// ---- The player-data record the backend stores per player and per group member.
struct VelmoraData {
  int32_t PortraitId = 0;
  std::string Name;
  std::string FbId;
  int32_t CurLevel = 0;
  int32_t Star = 0;
  int32_t BoxStar = 0;
  int32_t Coin = 0;
  int32_t PreProp1 = 0;
  int32_t PreProp2 = 0;
  int32_t Prop1 = 0;
  int32_t Prop2 = 0;
  int32_t Prop3 = 0;
  int32_t Prop4 = 0;
  float InfinityLife = 0.f;
  int32_t LvChestClaim = 0;
  int32_t CollectActivityState = 0;
  int32_t CollectActivityIdx = 0;
  int32_t CollectStage = 0;
  int32_t CollectPro = 0;
  std::string CollectEndTime;
  int32_t CollectEntityTmp = 0;
  int32_t CrownLv = 0;
  std::string GoldPortrait;
  int32_t RoundCompCnt = 0;
  int32_t weeklyHelps = 0;
  int32_t CupCnt = 0;
  int32_t BattleCnt = 0;
  int32_t TeamTreasureCnt = 0;
  int32_t SkyRaceCnt = 0;
  std::string SkyRaceTime;
  std::string TeamId;
  std::string TeamName;
  int32_t SpaceMissionCnt = 0;
  std::string SpaceMissionTime;
  int32_t FrameId = 0;

  // Date-time text of saved data, and back: "en" first, then the sortable form
  // "2026-12-25 14:05:09"; text that neither reads gives the minimum date-time.
  static std::string Dt2Str(engine::DateTime t);
  static engine::DateTime Str2Dt(std::string_view text);

  // Reads a data text; members missing from it keep their defaults. Throws on text that is not a
  // JSON object or on a member of the wrong kind.
  static VelmoraData Parse(std::string_view text);
  // Another player's record: a member of the wrong kind or out of the int range is left at its
  // default (named in `dropped`) instead of failing the whole record. Throws only on text that is
  // not a JSON object.
  static VelmoraData ParsePeer(std::string_view text, std::vector<std::string>* dropped = nullptr);
  // Every field in declaration order, as saved-data fields.
  std::vector<DataField> ToFields() const;
  nlohmann::ordered_json ToJson() const;
};

// The record stored as the user's own data on the backend.
struct UserInfo {
  VelmoraData userData;
};

// One player row of a leaderboard or of a server-ranked group.
struct RankField {
  std::string EncryptUserId;
  std::string TeamId;
  std::string TeamName;
  VelmoraData Data;
  bool IsMe = false;
  // False when the member saved no data (or data that does not read): Data then holds defaults.
  bool HasData = true;
};

// One row of a team leaderboard.
struct TeamRankField {
  std::string Id;
  std::string Name;
  std::string Logo;
  int32_t CurMember = 0;
  int32_t MaxMember = 0;
  int32_t Score = 0;
  bool MyTeam = false;
};

// The sender of a mail of team-gift lives.
struct EmailTeamGiveLifeData {
  std::string nickname;
};

// One mail as the layer keeps it.
struct EmailData {
  std::string Id;
  EmailType Type = EmailType::None;
  std::string Content;
  std::optional<EmailTeamGiveLifeData> TeamGiveLifeData;
};

// The sender's extra data of a team message.
struct VelmoraMsgParam {
  int64_t GoldEndTIme = 0;
  bool IsGoldHelp = false;
  std::optional<std::string> WelfareId;
};

// One message of the team board as the layer shows it. A local message (made before the backend
// answers) has the empty Id and SendTimeUnix 0.
struct TeamMsg {
  int32_t MsgIndex = 0;
  std::string Id;
  TeamMsgType MsgType = TeamMsgType::Chat;
  std::string SenderIdMd5;
  std::string SenderNickName;
  std::string KickMemberMd5;
  std::string KickMemberNickName;
  int32_t HelpMax = 0;
  std::optional<std::vector<std::string>> HelpCur;
  bool HasHelped = false;
  std::string Content;
  std::string AdminName;
  std::string SetAdminMd5;
  engine::DateTime SendTime{};
  int64_t SendTimeUnix = 0;
  bool IsMe = false;
  VelmoraMsgParam MsgParam;
  std::string StrategyId;
  int32_t WelfareIndex = 0;
  std::optional<std::vector<std::string>> WelfareClaimList;
  int64_t WelfareEndTime = 0;
  bool HasClaimed = false;
};

// ---- Team events.
struct TeamBattleTeamData {
  std::string teamId;
  std::string name;
  std::string logo;
  int32_t contribution = 0;
};

struct TeamBattleMemberData {
  std::string userIdMd5;
  std::optional<VelmoraData> userData;
  bool isBan = false;
};

struct TeamBattleInfo {
  std::string TeamBattleId;
  engine::DateTime EndTime{};
  std::optional<std::vector<TeamBattleMemberData>> TeamMemberList;
  std::optional<std::vector<TeamBattleTeamData>> GlobalList;
};

using TeamTreasureMemberData = TeamBattleMemberData;

struct TeamTreasureInfo {
  std::string TeamTreasureId;
  engine::DateTime EndTime{};
  int64_t EndTimeLong = 0;
  int32_t Level = 0;
  int32_t Score = 0;
  std::optional<std::vector<TeamTreasureMemberData>> TeamMemberList;
};

struct UserTeamData {
  bool isBattleOpen = false;
  bool isBattleLessMinMember = false;
  bool isBattleBan = false;
  bool isTreasureOpen = false;
  bool isTreasureChangeTeam = false;
};

}  // namespace VelmoraDefine
