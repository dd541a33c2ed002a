#pragma once
// The service layer's constants. The backend hosts and ports come from the client's settings
// (assets/settings/backend.json, velmora::VelmoraConfig), so no address is written in code.
#include <array>
#include <string>

struct VelmoraConfig {
  static constexpr bool Test = false;
  static constexpr int Port = 4523;
  static constexpr int TestPort = 8080;
  static constexpr const char* ProjectId = "Brevalle";
  static constexpr int PromiseRankMaxBase = 100;
  static constexpr int ValidTimeAllow = 300;  // seconds
  static constexpr bool AutoLogin = true;
  static constexpr bool CombinePlatform = true;

  // Key-value store keys of the layer.
  static constexpr const char* UseIdKey = "Velmora_UserId";
  static constexpr const char* GroupIdKey = "Velmora_GroupId";
  static constexpr const char* TeamIdKey = "Velmora_TeamId";
  static constexpr const char* TeamLogoKey = "Velmora_TeamLogo";
  static constexpr const char* TeamNameKey = "Velmora_TeamName";
  static constexpr const char* TeamBattleIdKey = "Velmora_TeamBattleId";
  static constexpr const char* TeamTreasureIdKey = "Velmora_TeamTreasureIdKey";
  static constexpr const char* TeamMsgClaimRecordKey = "Velmora_TeamMsgClaimRecordKey";
  // A device id of this install, for builds whose platform gives none.
  static constexpr const char* DeviceIdKey = "Velmora_DeviceId";

  // Cache folder and file names.
  static constexpr const char* CachePath = "VelmoraCache";
  static constexpr const char* GroupCacheFile = "GroupCache";
  static constexpr const char* RankCacheFile = "RankCache";
  static constexpr const char* EmailCacheFile = "EmailCache";
  static constexpr const char* TeamMsgCacheFile = "TeamMsgCache";
  static constexpr const char* TeamBattleCacheFile = "TeamBattleCache";
  static constexpr const char* UserTeamDataCacheFile = "UserTeamDataCache";
  static constexpr const char* TeamTreasureCacheFile = "TeamTreasureCache";

  static constexpr std::array<int, 4> RankCategoryList{1, 2, 4, 5};
  static constexpr std::array<int, 2> RankCategoryPlayerAll{1, 2};
  static constexpr std::array<int, 2> RankCategoryTeamAll{4, 5};
  static constexpr int RankCategoryGlobal = 1;
  static constexpr int RankCategoryLocal = 2;
  static constexpr int RankCategoryTeam = 4;
  static constexpr int RankCategoryTeamLocal = 5;

  // Hosts of the production backend and of the test backends (settings).
  static std::string HostName();
  static std::string TestHostName();
  static std::string LocalTestHostName1();
  static std::string LocalTestHostName2();
};

// Where this run's backend is when the start-up chose it (the backend inside the game, or one named
// by --backend URL); kept in the game context. Unset: the packaged settings (or the makers' test
// backend in developer mode) hold.
struct BackendEndpoint {
  std::string host;
  int port = 0;
  bool https = false;
  bool IsSet() const { return !host.empty() && port > 0; }
};
