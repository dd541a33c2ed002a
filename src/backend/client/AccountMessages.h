/*
 * Requests are filled by the caller and write themselves through Serialize; replies read
 * themselves through Deserialize. Values common to the whole game, such as the project id, are not
 * fields here because Serialize takes them from the configuration. Replies with a user record
 * share one reader and differ only in the log name and payload code they pass to it.
 */
#pragma once
// Account requests and responses: register, log in, bind, save, override, query and delete.
#include <optional>

#include "src/backend/client/Message.h"
#include "src/backend/client/Records.h"

namespace velmora {

struct Req_UserRegister : ICustomSerialize {
  void Serialize(MsgWriter& w) const override;
};
struct Req_UserUidLogin : ICustomSerialize {
  Text uid, uidCategory;
  void Serialize(MsgWriter& w) const override;
};
struct Req_UserLogin : ICustomSerialize {
  Text userId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_UserUidBind : ICustomSerialize {
  Text userId, uid, uidCategory;
  void Serialize(MsgWriter& w) const override;
};
struct Req_UserSaveData : ICustomSerialize {
  Text userId, data;
  void Serialize(MsgWriter& w) const override;
};
// Same fields as the save request; the type is what keeps the two operations apart for the caller.
struct Req_UserOverrideData : ICustomSerialize {
  Text userId, data;
  void Serialize(MsgWriter& w) const override;
};
struct Req_QueryUserData : ICustomSerialize {
  Text userId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_UserDelete : ICustomSerialize {
  Text userId;
  void Serialize(MsgWriter& w) const override;
};

// The account responses that carry a user record once their payload code is seen.
class UserInfoResponse : public ICustomDeserialize {
 public:
  int32_t code = 0;
  // Empty until a frame with a payload has been read, so test it before use even when code has
  // been set.
  std::optional<ServerUserInfo> serverUserInfo;
  void Deserialize(MsgCursor& r) override;

 protected:
  // Protected, so a reply is made through a derived type that supplies both values.
  UserInfoResponse(const char* name, int32_t payloadCode) : name_(name), payloadCode_(payloadCode) {}

 private:
  // Only the pointer is kept, so the name must outlive the object; the derived types pass string
  // literals.
  const char* name_;
  int32_t payloadCode_;
};

struct Res_UserRegister : UserInfoResponse {
  Res_UserRegister() : UserInfoResponse("Res_UserRegister", 200) {}
};
struct Res_UserUidLogin : UserInfoResponse {
  Res_UserUidLogin() : UserInfoResponse("Res_UserUidLogin", 200) {}
};
struct Res_UserLogin : UserInfoResponse {
  Res_UserLogin() : UserInfoResponse("Res_UserLogin", 200) {}
};
struct Res_QueryUserData : UserInfoResponse {
  Res_QueryUserData() : UserInfoResponse("Res_QueryUserData", 200) {}
};
// Save, override and bind expect their record with code 100, while register, both logins and query
// expect it with 200.
struct Res_UserSaveData : UserInfoResponse {
  Res_UserSaveData() : UserInfoResponse("Res_UserSaveData", 100) {}
};
struct Res_UserOverrideData : UserInfoResponse {
  Res_UserOverrideData() : UserInfoResponse("Res_UserOverrideData", 100) {}
};
struct Res_UserUidBind : UserInfoResponse {
  Res_UserUidBind() : UserInfoResponse("Res_UserUidBind", 100) {}
};
struct Res_UserDelete : ICustomDeserialize {
  int32_t code = 0;
  void Deserialize(MsgCursor& r) override;
};

}  // namespace velmora
