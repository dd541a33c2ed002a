// The floor the software rasteriser sets: a minimal GL program, with none of our engine, drawing the
// largest board's scene at 1080x1920 offscreen (FLOOR_WINDOW=WxH: another size): 141 goods as one
// instanced draw of a 24-vertex box, twelve shelves as a second one, lit per pixel with a 3x3 filtered shadow map (2048 texels,
// hardware comparison) of the directional light, before a backdrop that fills the screen, lit but
// unshadowed.
// Each frame swaps and waits on a fence for the frame before the last, as the game does. Reports
// the frame's wall time (median and mean), the thread's CPU per frame, and the process's resident
// memory once the frames ran.
//   BM_FloorFrame/shadows:0   no shadow pass, and a program without the shadow taps (the software
//                             rasteriser runs both sides of a branch for every pixel, so a branch
//                             on the shadow strength would still pay for the taps)
//   BM_FloorFrame/shadows:1   the map drawn once and kept (nothing moves), sampled every frame
//   BM_FloorFrame/shadows:2   the map drawn and sampled in every frame
//   BM_FloorFrame/shadows:3   a quarter of the map (a strip, as under a moving row of goods) cleared
//                             and drawn again in every frame, the rest kept
//   BM_FloorFrame/shadows:4   as 1, filtered with one bilinear comparison instead of nine (a hard
//                             light's filter, as the board's)
// The second argument takes the floor towards what the game's board benchmark asks of the driver,
// one difference at a time, so that each difference's cost reads off the step before it:
//   like_game:0   as above
//   like_game:1   each frame waits for the GPU to finish (glFinish), as the game's benchmarks do, so
//                 the rasteriser's work is not overlapped with the next frame's
//   like_game:2   and the backdrop is the board benchmark's wall: lit, shadowed and drawn before the
//                 board, so every pixel behind the goods is shaded and then covered
//   like_game:3   the same lit, shadowed wall drawn after the board (nearest first), so the depth
//                 test drops its pixels behind the goods and shelves before they are shaded
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

namespace {

constexpr int kShadowSize = 2048;
// The drawing's size: 1080x1920, or FLOOR_WINDOW=WxH (the game's window size, to set its memory beside
// the floor's at the same size).
int FloorSide(int axis) {
  int w = 1080, h = 1920;
  if (const char* v = std::getenv("FLOOR_WINDOW"); v && std::sscanf(v, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192)
    return axis == 0 ? w : h;
  return axis == 0 ? 1080 : 1920;
}
const int kWidth = FloorSide(0), kHeight = FloorSide(1);
constexpr int kGoods = 141, kShelves = 12;

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 4) in mat4 i_Model;
layout(location = 8) in vec4 i_Color;
uniform mat4 u_ViewProj;
uniform mat4 u_ShadowMatrix;
out vec3 v_Normal;
out vec4 v_Color;
out vec4 v_Shadow;
void main() {
  vec4 world = i_Model * vec4(a_Position, 1.0);
  v_Normal = mat3(i_Model) * a_Normal;
  v_Color = i_Color;
  v_Shadow = u_ShadowMatrix * world;
  gl_Position = u_ViewProj * world;
}
)";
// The shadowed fragment's inputs and uniforms; the two filters below give its main().
const std::string kShadowedHead = R"(#version 330 core
in vec3 v_Normal;
in vec4 v_Color;
in vec4 v_Shadow;
uniform sampler2DShadow u_ShadowMap;
uniform vec4 u_ShadowParams;
uniform vec3 u_LightDir;
layout(location = 0) out vec4 o_Color;
)";
const std::string kFragment = kShadowedHead + R"(
void main() {
  float shadow = 1.0;
  if (u_ShadowParams.x > 0.0) {
    vec3 p = v_Shadow.xyz / v_Shadow.w;
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x)
        sum += texture(u_ShadowMap, vec3(p.xy + vec2(float(x), float(y)) * u_ShadowParams.z, p.z - u_ShadowParams.y));
    shadow = mix(1.0, sum / 9.0, u_ShadowParams.x);
  }
  float direct = max(dot(normalize(v_Normal), -u_LightDir), 0.0) * shadow;
  o_Color = vec4(v_Color.rgb * (0.4 + 0.8 * direct), 1.0);
}
)";
// The same lighting with one bilinear comparison for the shadow.
const std::string kFragmentOneComparison = kShadowedHead + R"(
void main() {
  vec3 p = v_Shadow.xyz / v_Shadow.w;
  float shadow = mix(1.0, texture(u_ShadowMap, vec3(p.xy, p.z - u_ShadowParams.y)), u_ShadowParams.x);
  float direct = max(dot(normalize(v_Normal), -u_LightDir), 0.0) * shadow;
  o_Color = vec4(v_Color.rgb * (0.4 + 0.8 * direct), 1.0);
}
)";
// The same lighting without the shadow's uniforms and taps.
const char* kFragmentUnshadowed = R"(#version 330 core
in vec3 v_Normal;
in vec4 v_Color;
uniform vec3 u_LightDir;
layout(location = 0) out vec4 o_Color;
void main() {
  float direct = max(dot(normalize(v_Normal), -u_LightDir), 0.0);
  o_Color = vec4(v_Color.rgb * (0.4 + 0.8 * direct), 1.0);
}
)";
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 4) in mat4 i_Model;
uniform mat4 u_ViewProj;
void main() { gl_Position = u_ViewProj * (i_Model * vec4(a_Position, 1.0)); }
)";
const char* kDepthFragment = R"(#version 330 core
layout(location = 0) out vec4 o_Color;
void main() { o_Color = vec4(1.0); }
)";

GLuint Stage(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  return s;
}
GLuint Program(const char* vs, const char* fs) {
  GLuint p = glCreateProgram();
  GLuint v = Stage(GL_VERTEX_SHADER, vs), f = Stage(GL_FRAGMENT_SHADER, fs);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  return ok ? p : 0;
}

struct Instance {
  glm::mat4 model;
  glm::vec4 color;
};

// A unit box, 24 vertices (position, normal) and 36 indices.
void Box(std::vector<float>& v, std::vector<uint32_t>& idx) {
  const glm::vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int f = 0; f < 6; ++f) {
    glm::vec3 a = n[f], u = std::abs(a.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0), w = glm::cross(a, u);
    const uint32_t base = uint32_t(v.size() / 6);
    for (int k = 0; k < 4; ++k) {
      glm::vec3 p = 0.5f * (a + ((k & 1) ? u : -u) + ((k & 2) ? w : -w));
      v.insert(v.end(), {p.x, p.y, p.z, a.x, a.y, a.z});
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
  }
}

struct Mesh {
  GLuint vao = 0, vbo = 0, ibo = 0, inst = 0;
  GLsizei count = 0, instances = 0;
  void Make(const std::vector<float>& v, const std::vector<uint32_t>& idx, const std::vector<Instance>& in) {
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &inst);
    glBindBuffer(GL_ARRAY_BUFFER, inst);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(in.size() * sizeof(Instance)), in.data(), GL_STATIC_DRAW);
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(4 + a);
      glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(uintptr_t(a) * 16));
      glVertexAttribDivisor(4 + a, 1);
    }
    glBindVertexArray(0);
    count = GLsizei(idx.size());
    instances = GLsizei(in.size());
  }
  void Draw() const {
    glBindVertexArray(vao);
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, instances);
  }
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double ResidentMb() {
  FILE* f = std::fopen("/proc/self/smaps_rollup", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof(line), f))
    if (std::sscanf(line, "Rss: %lf kB", &kb) == 1) break;
  std::fclose(f);
  return kb / 1024.0;
}

void BM_FloorFrame(benchmark::State& state) {
  const int mode = int(state.range(0));
  const int likeGame = int(state.range(1));
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no SDL video");
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* window = SDL_CreateWindow("floor", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    state.SkipWithError("no GL context");
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return;
  }
  SDL_GL_SetSwapInterval(0);
  {
    const GLuint lit =
        Program(kVertex, mode == 4 ? kFragmentOneComparison.c_str() : mode > 0 ? kFragment.c_str() : kFragmentUnshadowed);
    const GLuint plain = Program(kVertex, kFragmentUnshadowed);
    const GLuint depth = Program(kDepthVertex, kDepthFragment);
    std::vector<float> v;
    std::vector<uint32_t> idx;
    Box(v, idx);
    // Goods in a 3-wide grid on the shelves, shelves as flat boards, a floor under everything.
    std::vector<Instance> goods, shelves;
    for (int i = 0; i < kGoods; ++i) {
      const int shelf = i / 12, slot = i % 12;
      glm::mat4 m = glm::translate(glm::mat4(1.f), glm::vec3(-2.6f + float(slot % 4) * 1.75f + float(slot / 4) * 0.45f,
                                                             -5.f + float(shelf) * 0.9f, float(slot / 4) * 0.3f));
      goods.push_back({glm::scale(m, glm::vec3(0.4f, 0.6f, 0.4f)),
                       glm::vec4(0.3f + 0.05f * float(i % 10), 0.5f, 0.8f - 0.05f * float(i % 7), 1.f)});
    }
    for (int s = 0; s < kShelves; ++s) {
      glm::mat4 m = glm::translate(glm::mat4(1.f), glm::vec3(0.f, -5.35f + float(s) * 0.9f, 0.3f));
      shelves.push_back({glm::scale(m, glm::vec3(7.f, 0.1f, 1.2f)), glm::vec4(0.6f, 0.45f, 0.3f, 1.f)});
    }
    // The backdrop behind the board: lit, unshadowed, drawn last.
    const std::vector<Instance> backdrop = {
        {glm::scale(glm::translate(glm::mat4(1.f), glm::vec3(0, 0, 1.f)), glm::vec3(9.f, 14.f, 0.05f)),
         glm::vec4(0.9f, 0.85f, 0.8f, 1.f)}};
    Mesh goodsMesh, shelfMesh, backdropMesh;
    goodsMesh.Make(v, idx, goods);
    shelfMesh.Make(v, idx, shelves);
    backdropMesh.Make(v, idx, backdrop);

    GLuint shadowTex = 0, shadowFbo = 0;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const glm::vec3 lightDir = glm::normalize(glm::vec3(0.3f, -0.5f, 0.8f));
    const glm::mat4 lightView = glm::lookAt(-lightDir * 10.f, glm::vec3(0.f), glm::vec3(0, 1, 0));
    const glm::mat4 lightVP = glm::ortho(-8.f, 8.f, -9.f, 9.f, 0.1f, 25.f) * lightView;
    const glm::mat4 bias = glm::translate(glm::mat4(1.f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.f), glm::vec3(0.5f));
    const glm::mat4 shadowMatrix = bias * lightVP;
    const glm::mat4 viewProj = glm::perspective(glm::radians(40.f), float(kWidth) / float(kHeight), 0.3f, 50.f) *
                               glm::lookAt(glm::vec3(0, -1.f, -19.f), glm::vec3(0, -0.5f, 0), glm::vec3(0, 1, 0));

    auto shadowPass = [&](bool strip) {
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
      glViewport(0, 0, kShadowSize, kShadowSize);
      if (strip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, kShadowSize * 3 / 4, kShadowSize, kShadowSize / 4);
      }
      glClear(GL_DEPTH_BUFFER_BIT);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.5f, 4.f);
      glUseProgram(depth);
      glUniformMatrix4fv(glGetUniformLocation(depth, "u_ViewProj"), 1, GL_FALSE, glm::value_ptr(lightVP));
      goodsMesh.Draw();
      shelfMesh.Draw();
      glDisable(GL_POLYGON_OFFSET_FILL);
      glDisable(GL_SCISSOR_TEST);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    glUseProgram(plain);
    glUniformMatrix4fv(glGetUniformLocation(plain, "u_ViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(glGetUniformLocation(plain, "u_LightDir"), 1, glm::value_ptr(lightDir));
    glUseProgram(lit);
    glUniform1i(glGetUniformLocation(lit, "u_ShadowMap"), 1);
    glUniformMatrix4fv(glGetUniformLocation(lit, "u_ViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(glGetUniformLocation(lit, "u_ShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform3fv(glGetUniformLocation(lit, "u_LightDir"), 1, glm::value_ptr(lightDir));
    const GLint shadowParams = glGetUniformLocation(lit, "u_ShadowParams");
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    if (mode == 1 || mode == 3 || mode == 4) shadowPass(false);

    GLsync fences[2] = {nullptr, nullptr};
    int frame = 0;
    auto drawFrame = [&] {
      if (mode == 2 || mode == 3) shadowPass(mode == 3);
      glViewport(0, 0, kWidth, kHeight);
      glClearColor(0.2f, 0.2f, 0.25f, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glUseProgram(lit);
      glUniform4f(shadowParams, mode > 0 ? 0.6f : 0.f, 0.002f, 1.f / kShadowSize, 0.f);
      if (likeGame == 2) backdropMesh.Draw();
      goodsMesh.Draw();
      shelfMesh.Draw();
      if (likeGame == 3) backdropMesh.Draw();
      if (likeGame < 2) {
        glUseProgram(plain);
        backdropMesh.Draw();
      }
      SDL_GL_SwapWindow(window);
      if (likeGame >= 1) {
        glFinish();
        ++frame;
        return;
      }
      // Wait for the frame before the last, then fence this one.
      GLsync& slot = fences[frame & 1];
      if (slot) {
        glClientWaitSync(slot, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        glDeleteSync(slot);
      }
      slot = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
      ++frame;
    };
    for (int i = 0; i < 10; ++i) drawFrame();
    std::vector<double> wall;
    double cpu = 0;
    const double process0 = ProcessCpuMs();
    for (auto _ : state) {
      const double c0 = ThreadCpuMs();
      const auto t0 = std::chrono::steady_clock::now();
      drawFrame();
      wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      cpu += ThreadCpuMs() - c0;
    }
    glFinish();
    const double processMs = ProcessCpuMs() - process0;
    std::sort(wall.begin(), wall.end());
    double sum = 0;
    for (double w : wall) sum += w;
    state.counters["wall_median_ms"] = wall.empty() ? 0 : wall[wall.size() / 2];
    state.counters["wall_mean_ms"] = wall.empty() ? 0 : sum / double(wall.size());
    state.counters["cpu_ms"] = wall.empty() ? 0 : cpu / double(wall.size());
    // Every thread's CPU, the rasteriser's included: the driver's work, whatever the machine's load.
    state.counters["process_cpu_ms"] = wall.empty() ? 0 : processMs / double(wall.size());
    state.counters["resident_MB"] = ResidentMb();
    for (GLsync& s : fences)
      if (s) glDeleteSync(s);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTex);
    glDeleteProgram(lit);
    glDeleteProgram(plain);
    glDeleteProgram(depth);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
}
BENCHMARK(BM_FloorFrame)
    ->ArgNames({"shadows", "like_game"})
    ->ArgsProduct({{0, 1, 2, 3}, {0}})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({1, 2})
    ->Args({1, 3})
    ->Args({0, 1})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
