/*
 * Logs a Dispose that threw in TypePool::Release.
 */
#include "src/core/Pools.h"

#include "src/core/Diagnostics.h"
#include "src/core/Log.h"

void TypePool::LogDisposeFault() {
  if (!Log::enabled()) return;
  // Runs inside Release's catch block, while the exception is still current.
  ExceptionInfo info = DescribeCurrentException();
  Log::ErrorFormat("对象池回收异常,Msg:{0}\n{1}", info.message, info.trace);
}
