#pragma once
// Move-only owners of OpenGL object names with a single release path.
//
// Every GPU resource remembers the context epoch it was created in. A new epoch starts whenever a
// render system is set up or another GL context becomes current; a name from an older epoch belongs
// to a context that may be gone, so it is dropped without a GL call rather than deleted in the wrong
// context, and the owner makes a fresh one on next use.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace engine::gl {

enum class ObjectKind : uint8_t { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Program, Shader };

// True when a GL context is current on this thread.
bool HasContext();
// Current context epoch; 0 means no render system has been set up yet.
uint64_t Epoch();
// Starts a new epoch (called when a render system takes a fresh context).
uint64_t BeginEpoch();
// Releases one name of the given kind if it belongs to the current epoch and a context is current.
void Release(ObjectKind kind, uint32_t name, uint64_t epoch);

template <ObjectKind K>
class Object {
 public:
  Object() = default;
  explicit Object(uint32_t name) : name_(name), epoch_(Epoch()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  Object(Object&& o) noexcept : name_(std::exchange(o.name_, 0)), epoch_(o.epoch_) {}
  Object& operator=(Object&& o) noexcept {
    if (this != &o) {
      Reset();
      name_ = std::exchange(o.name_, 0);
      epoch_ = o.epoch_;
    }
    return *this;
  }
  ~Object() { Reset(); }

  // A name is usable only in the epoch it was made in.
  bool valid() const { return name_ != 0 && epoch_ == Epoch(); }
  explicit operator bool() const { return valid(); }
  uint32_t get() const { return name_; }
  void Reset() {
    if (name_ != 0) Release(K, name_, epoch_);
    name_ = 0;
  }

 private:
  uint32_t name_ = 0;
  uint64_t epoch_ = 0;
};

using Buffer = Object<ObjectKind::Buffer>;
using VertexArray = Object<ObjectKind::VertexArray>;
using Texture = Object<ObjectKind::Texture>;
using Framebuffer = Object<ObjectKind::Framebuffer>;
using Renderbuffer = Object<ObjectKind::Renderbuffer>;
using Program = Object<ObjectKind::Program>;

// Helpers that create one name (0 when no context is current).
Buffer MakeBuffer();
VertexArray MakeVertexArray();
Texture MakeTexture();
Framebuffer MakeFramebuffer();
Renderbuffer MakeRenderbuffer();

// The one shader build path: compiles the vertex and fragment sources (each with its #version
// line), binds the attribute locations given, and links. A stage that does not compile or a
// program that does not link is logged as "[Render] shader <name> ..." with the driver's message,
// and gives an empty program.
struct AttributeLocation {
  uint32_t location;
  const char* name;
};
Program BuildProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource,
                     std::initializer_list<AttributeLocation> attributes = {});

}  // namespace engine::gl
