/*
 * Gives names to the numbers and strings used in messages; there is no state or logic, and no
 * instance is needed. Each group numbers its values on its own, so 1 is iOS as a platform but
 * Google as a channel. They are plain int and text constants, so the compiler does not notice one
 * from the wrong group. Because the backend uses the same values, add new ones rather than
 * renumbering.
 */
#pragma once
// Named values shared with the backend.
namespace velmora {

struct Constants {
  // result codes
  static constexpr int code_100 = 100;
  // The account replies pass 100 and 200 as literals for their payload codes, so changing these
  // constants does not change how those replies are read.
  static constexpr int code_200 = 200;
  // platforms
  static constexpr int platform_ios = 1;
  static constexpr int platform_android = 2;
  // The mini game has a different number in each group: 3 as a platform, 9 as a channel. Platform
  // and channel are separate fields in the requests and cannot stand in for each other.
  static constexpr int platform_weChatMiniGame = 3;
  // channels
  static constexpr int channel_google = 1;
  static constexpr int channel_apple = 2;
  static constexpr int channel_official = 3;
  static constexpr int channel_huawei = 4;
  static constexpr int channel_oppo = 5;
  static constexpr int channel_vivo = 6;
  static constexpr int channel_xiaomi = 7;
  static constexpr int channel_bilibili = 8;
  static constexpr int channel_wechat_miniGame = 9;
  // uid categories
  static constexpr const char* Uid_Category_Device = "deviceId";
  static constexpr const char* Uid_Category_Facebook = "facebook";
  static constexpr const char* Uid_Category_Apple = "apple";
  static constexpr const char* Uid_Category_Google = "google";
  static constexpr const char* Uid_Category_WeChat = "weChat";
  static constexpr const char* Uid_Category_QQ = "qq";
  // A category of its own, not a form of "weChat": the text must match exactly, including the
  // capital letters.
  static constexpr const char* Uid_Category_WeChat_MiniGame = "weChatMiniGame";
  // user-info keys
  static constexpr const char* user_info_Project = "projectId";
  static constexpr const char* user_info_UserId = "userId";
  static constexpr const char* user_info_Country = "country";
  static constexpr const char* user_info_Platform = "platform";
  static constexpr const char* user_info_Channel = "channel";
  static constexpr const char* user_info_Version = "version";
  static constexpr const char* user_info_UidData = "uidData";
  static constexpr const char* user_info_UserCategory = "userCategory";
  static constexpr const char* user_info_Origin = "origin";
  static constexpr const char* user_info_Campaign = "campaign";
  static constexpr const char* user_info_RegisterTime = "registerTime";
  static constexpr const char* user_info_LastLoginTime = "lastLoginTime";
  static constexpr const char* user_info_SumLoginDays = "sumLoginDays";
  static constexpr const char* user_info_LastPayTime = "lastPayTime";
  static constexpr const char* user_info_SumPay = "sumPay";
  static constexpr const char* user_info_PayCount = "payCount";
  static constexpr const char* user_info_MaxPay = "maxPay";
  static constexpr const char* user_info_LastWatchAdTime = "lastWatchAdTime";
  static constexpr const char* user_info_SumWatchAd = "sumWatchAd";
  static constexpr const char* user_info_UserData = "userData";
  // launch sections
  static constexpr int launch_key_1_server_time = 1;
  // The number in each section name repeats its value, so keep the two in step when adding one.
  static constexpr int launch_key_2_top = 2;
  static constexpr int launch_key_3_email = 3;
  static constexpr int launch_key_4_strategy = 4;
  static constexpr int launch_key_5_user_data = 5;
  static constexpr int launch_key_6_team_info = 6;
  static constexpr int launch_key_7_config_info = 7;
  static constexpr int launch_key_8_senior_group = 8;
  // mail categories
  static constexpr int email_category_normal = 1;
  static constexpr int email_category_levelUp = 2;
  static constexpr int email_category_orderRecover = 3;
  static constexpr int email_category_feedbackAward = 4;
  static constexpr int email_category_gameNotify = 5;
  static constexpr int email_category_teamGiveLife = 6;
  static constexpr int email_category_system = 7;
  // mail status
  static constexpr int email_status_uncompleted = 0;
  // Mail status is the one group here that uses 0, so a zeroed status field reads as uncompleted.
  static constexpr int email_status_completed = 1;
  // Read is 2 although completed is 1, so the numbers are not steps of progress. Compare for
  // equality: a test such as status >= 1 would also take a mail that was merely read as completed.
  static constexpr int email_status_read = 2;
  // leaderboard categories
  static constexpr int top_category_global = 1;
  static constexpr int top_category_local = 2;
  static constexpr int top_category_friend_fb = 3;
  static constexpr int top_category_team = 4;
  static constexpr int top_category_team_local = 5;
  // team message categories
  static constexpr int team_msg_category_join = 1;
  static constexpr int team_msg_category_leave = 2;
  static constexpr int team_msg_category_kick = 3;
  static constexpr int team_msg_category_help = 4;
  static constexpr int team_msg_category_chat = 5;
  static constexpr int team_msg_category_add_admin = 6;
  static constexpr int team_msg_category_remove_admin = 7;
  static constexpr int team_msg_category_welfare = 8;
  // team status
  static constexpr int team_status_open = 1;
  // Closed is 2, not 0, so a status used directly as a condition is true for open and closed teams
  // alike.
  static constexpr int team_status_close = 2;
  // configuration categories
  static constexpr int config_category_common = 1;
  static constexpr int config_category_msg = 2;
  static constexpr int config_category_region = 3;
  // pay type
  static constexpr int pay_type_weChat_mini_iOS = 1;
  // transaction status
  static constexpr int transaction_status_pay_success = 1;
  // Waiting has a higher number than success, so these values give no order in time and must be
  // compared for equality.
  static constexpr int transaction_status_waiting_pay = 2;
  static constexpr int transaction_status_close = 3;
  static constexpr int transaction_status_notified = 4;
  static constexpr int transaction_status_expire = 5;
};

}  // namespace velmora
