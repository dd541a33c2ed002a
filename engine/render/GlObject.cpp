/*
 * Creates, builds and deletes OpenGL objects and keeps the epoch counter that tells whether a name
 * still belongs to the current context. The Make functions and BuildProgram hand each new name to
 * an owner, which stamps it with Epoch(); Release() compares that stamp before deleting. The
 * counter and the last context seen are globals shared by all owners.
 */
#include "engine/render/GlObject.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/FrameTimers.h"
#include "engine/core/Logger.h"

namespace engine::gl {

namespace {
uint64_t g_epoch = 0;
void* g_lastContext = nullptr;

// Returns 0 after logging and deleting a failed shader, so the caller has only a zero to test for.
GLuint CompileStage(GLenum type, const std::string& source, const std::string& name) {
  GLuint s = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
    Logger::Write(LogLevel::Error, "[Render] shader " + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                                       " does not compile: " + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

bool HasContext() { return SDL_GL_GetCurrentContext() != nullptr; }

uint64_t Epoch() {
  // A different current context also starts a new epoch (names never carry across contexts).
  void* c = SDL_GL_GetCurrentContext();
  // Having no current context leaves the epoch alone, so names stay valid if the same context
  // returns. Going from context A to B and back to A counts twice when Epoch() is called at each
  // stop, and A's earlier names are then stale.
  if (c && c != g_lastContext) {
    g_lastContext = c;
    ++g_epoch;
  }
  return g_epoch;
}

uint64_t BeginEpoch() {
  // Recording the context here keeps the next Epoch() call from counting it a second time.
  g_lastContext = SDL_GL_GetCurrentContext();
  return ++g_epoch;
}

void Release(ObjectKind kind, uint32_t name, uint64_t epoch) {
  // Epoch() may itself advance here if the context has changed. HasContext() is still needed,
  // because the epoch keeps its value while no context is current.
  if (name == 0 || epoch != Epoch() || !HasContext()) return;
  FrameTimers::GlCalls gl;
  GLuint n = name;
  switch (kind) {
    case ObjectKind::Buffer: glDeleteBuffers(1, &n); break;
    case ObjectKind::VertexArray: glDeleteVertexArrays(1, &n); break;
    case ObjectKind::Texture: glDeleteTextures(1, &n); break;
    case ObjectKind::Framebuffer: glDeleteFramebuffers(1, &n); break;
    case ObjectKind::Renderbuffer: glDeleteRenderbuffers(1, &n); break;
    case ObjectKind::Program: glDeleteProgram(n); break;
    case ObjectKind::Shader: glDeleteShader(n); break;
  }
}

Buffer MakeBuffer() {
  GLuint n = 0;
  if (HasContext()) {
    FrameTimers::GlCalls gl;
    glGenBuffers(1, &n);
  }
  return Buffer(n);
}
VertexArray MakeVertexArray() {
  GLuint n = 0;
  if (HasContext()) {
    FrameTimers::GlCalls gl;
    glGenVertexArrays(1, &n);
  }
  return VertexArray(n);
}
Texture MakeTexture() {
  GLuint n = 0;
  if (HasContext()) {
    FrameTimers::GlCalls gl;
    glGenTextures(1, &n);
  }
  return Texture(n);
}
Framebuffer MakeFramebuffer() {
  GLuint n = 0;
  if (HasContext()) {
    FrameTimers::GlCalls gl;
    glGenFramebuffers(1, &n);
  }
  return Framebuffer(n);
}
Renderbuffer MakeRenderbuffer() {
  GLuint n = 0;
  if (HasContext()) {
    FrameTimers::GlCalls gl;
    glGenRenderbuffers(1, &n);
  }
  return Renderbuffer(n);
}

Program BuildProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource,
                     std::initializer_list<AttributeLocation> attributes) {
  if (!HasContext()) return Program();
  FrameTimers::GlCalls gl;
  GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, name);
  // Compiled even when the vertex stage failed, so one run logs the errors of both.
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, name);
  GLuint p = 0;
  if (vs && fs) {
    p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Attribute bindings take effect only at link time, so they must precede glLinkProgram.
    for (const AttributeLocation& a : attributes) glBindAttribLocation(p, a.location, a.name);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048] = {0};
      glGetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
      Logger::Write(LogLevel::Error, "[Render] shader " + name + " does not link: " + log);
      glDeleteProgram(p);
      // Zero makes the cleanup below skip detaching from the deleted program, and makes the
      // returned owner empty.
      p = 0;
    }
  }
  // Detached, the stages are freed with their compiled code now rather than with the program: the
  // linked program holds all it needs.
  if (vs) {
    if (p) glDetachShader(p, vs);
    glDeleteShader(vs);
  }
  // Each stage is tested separately: if only one compiled, p is 0 and that stage still has to be
  // deleted.
  if (fs) {
    if (p) glDetachShader(p, fs);
    glDeleteShader(fs);
  }
  return Program(p);
}

}  // namespace engine::gl
