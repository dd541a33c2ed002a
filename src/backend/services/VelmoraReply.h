#pragma once
// How a body of the service layer waits for one backend reply:
//
//   auto reply = Reply<velmora::Res_QueryServerTime>::Make();
//   velmora::VelmoraSdk::QueryServerTime(reply->Callback());
//   co_yield reply->Wait();
//   if (!reply->response) ...   // no response (transport failure, refused argument, ...)
#include <memory>
#include <optional>

#include "engine/routine/Routine.h"
#include "src/backend/client/Async.h"

template <typename T>
struct Reply : std::enable_shared_from_this<Reply<T>> {
  bool done = false;
  std::optional<T> response;

  static std::shared_ptr<Reply> Make() { return std::make_shared<Reply>(); }
  velmora::Callback<T> Callback() {
    std::shared_ptr<Reply> self = this->shared_from_this();
    return [self](velmora::Result<T> r) {
      self->response = std::move(r.response);
      self->done = true;
    };
  }
  engine::WaitUntil Wait() {
    std::shared_ptr<Reply> self = this->shared_from_this();
    return engine::WaitUntil{[self] { return self->done; }};
  }
};
