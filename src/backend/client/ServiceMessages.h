/*
 * Holds request and reply values between the caller and the wire: a caller fills a Req_ object and
 * Serialize writes it, while Deserialize fills a Res_ object in place. Requests have no project id
 * member because Serialize takes it from the configuration; DataEvent is the exception. Every
 * reply starts with code 0, which is not the 200 that ReadFrame accepts by default, so an object
 * not yet decoded does not look like a success.
 */
#pragma once
// Service-wide messages: server time, configuration check, version notice, the code-only status;
// transactions and the sign-in code exchange; data events; the archive results.
#include <map>
#include <optional>
#include <vector>

#include "src/backend/client/Message.h"
#include "src/backend/client/Records.h"

namespace velmora {

struct Req_QueryServerTime : ICustomSerialize {
  void Serialize(MsgWriter& w) const override;
};
struct Res_QueryServerTime : ICustomDeserialize {
  int32_t code = 0;
  int64_t curServerTime = 0;
  void Deserialize(MsgCursor& r) override;
};

struct Req_QueryConfigInfo : ICustomSerialize {
  Text userId;
  // Keyed by category, so a category is sent at most once.
  std::map<int32_t, Text> configMd5Dict;
  void Serialize(MsgWriter& w) const override;
};
struct Res_QueryConfigInfo : ICustomDeserialize {
  int32_t code = 0;
  std::vector<ConfigInfo> configInfoList;
  void Deserialize(MsgCursor& r) override;
};

struct Req_QueryVersionUpdateInfo : ICustomSerialize {
  Text userId;
  void Serialize(MsgWriter& w) const override;
};
struct Res_QueryVersionUpdateInfo : ICustomDeserialize {
  int32_t code = 0;
  // Set only by an accepted reply, like the members below. False can also mean that the query
  // failed, so check code first.
  bool isUpdate = false;
  int32_t mode = 0;
  Text title;
  Text content;
  void Deserialize(MsgCursor& r) override;
};

struct Res_OperationStatus : ICustomDeserialize {
  int32_t code = 0;
  void Deserialize(MsgCursor& r) override;
};

// Transactions and the WeChat sign-in code exchange.
struct Req_CreateTransaction : ICustomSerialize {
  Text userId, productId;
  int32_t payType = 0;
  void Serialize(MsgWriter& w) const override;
};
struct Res_CreateTransaction : ICustomDeserialize {
  int32_t code = 0;
  Text transactionInfo;
  void Deserialize(MsgCursor& r) override;
};
struct Req_QueryTransaction : ICustomSerialize {
  Text userId, transactionId;
  void Serialize(MsgWriter& w) const override;
};
struct Res_QueryTransaction : ICustomDeserialize {
  int32_t code = 0;
  Text transactionId, productId;
  void Deserialize(MsgCursor& r) override;
};
struct Req_QueryMultiTransaction : ICustomSerialize {
  Text userId;
  // Must be present before Serialize, which throws EncodeError otherwise; an empty list is
  // allowed.
  std::optional<std::vector<Text>> transactionIdList;
  void Serialize(MsgWriter& w) const override;
};
struct Res_QueryMultiTransaction : ICustomDeserialize {
  int32_t code = 0;
  // In a new object, absent until a reply is accepted.
  std::optional<std::vector<TransactionInfo>> transactionInfos;
  void Deserialize(MsgCursor& r) override;
};
struct Req_WeChatQuerySession : ICustomSerialize {
  Text code;  // the sign-in code obtained from WeChat
  void Serialize(MsgWriter& w) const override;
};
struct Res_WeChatQuerySession : ICustomDeserialize {
  int32_t code = 0;
  Text openId;
  void Deserialize(MsgCursor& r) override;
};

// Data events, sent in batches.
struct DataEvent {
  // Carries its own project id, so one batch can hold events of different projects.
  Text projectId, userId, baseData, eventData;
};
struct Req_DataEvent : ICustomSerialize {
  std::vector<DataEvent> dataEventList;
  void Serialize(MsgWriter& w) const override;
};
struct Res_DataEvent : ICustomDeserialize {
  int32_t code = 0;
  void Deserialize(MsgCursor& r) override;
};

// Archive results (the transfers themselves are neither MessagePack nor scrambled).
struct Res_UploadArchive {
  // There is no Deserialize here, unlike in the download result, so both fields have to be set
  // directly.
  int32_t code = 0;
  Text uploadCode;
};
struct Res_DownloadArchive : ICustomDeserialize {
  int32_t code = 0;
  Text uploadCode;
  void Deserialize(MsgCursor& r) override;
};

}  // namespace velmora
