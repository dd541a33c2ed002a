// Our build must see cpp-httplib's classes as the library was compiled: the feature macros of a split
// build (OpenSSL, zlib, brotli) add members, and a class we size smaller than the library's own
// constructor fills is a heap overrun in every WireClient and every server.
#include <gtest/gtest.h>

#include <httplib.h>

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr size_t kGuard = 64;
constexpr unsigned char kPattern = 0xA5;

// Builds a T with the library's constructor into a buffer of our sizeof(T) followed by guard bytes,
// destroys it, and returns how many guard bytes the library wrote.
template <typename T, typename... Args>
size_t BytesWrittenPastOurSize(Args&&... args) {
  std::vector<unsigned char> buffer(sizeof(T) + kGuard, kPattern);
  std::memset(buffer.data(), 0, sizeof(T));
  T* object = new (buffer.data()) T(std::forward<Args>(args)...);
  size_t touched = 0;
  for (size_t i = sizeof(T); i < buffer.size(); ++i) touched += buffer[i] != kPattern ? 1 : 0;
  object->~T();
  return touched;
}

TEST(HttplibLayout, LibraryConstructorsStayInsideOurView) {
  EXPECT_EQ(BytesWrittenPastOurSize<httplib::Client>("127.0.0.1", 1), 0u)
      << "httplib::Client is " << sizeof(httplib::Client)
      << " bytes here but the library writes past it: build with the flags of cpp-httplib.pc";
  EXPECT_EQ(BytesWrittenPastOurSize<httplib::Server>(), 0u)
      << "httplib::Server is " << sizeof(httplib::Server) << " bytes here but the library writes past it";
}

}  // namespace
