// Releasing the program's read-only pages: which pages go, and a live release the process survives.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/ProgramPages.h"
#include "engine/core/Strings.h"

using namespace engine;

namespace {

constexpr size_t kPage = 0x1000;

TEST(ProgramPages, OnlyWholeReadOnlyPagesOutsideWritableAndRelocatedOnes) {
  struct Case {
    const char* name;
    std::vector<ProgramSegment> segments;
    PageRange relro;
    std::vector<PageRange> expected;
  };
  const Case cases[] = {
      {"touching read-only and code segments join into one range",
       {{0x0, 0x3000, false}, {0x3000, 0x5000, false}},
       {},
       {{0x0, 0x8000}}},
      {"pages only partly covered by a segment stay",
       {{0x0, 0x2806b0, false}, {0x2816b0, 0x9aaad7, false}},
       {},
       {{0x0, 0x280000}, {0x282000, 0x9aa000}}},
      {"the pages of a writable segment and of the relocated range stay, a shared page too",
       {{0x0, 0x3000, false}, {0x3000, 0x2800, false}, {0x5800, 0x800, true}, {0x7100, 0x2000, false}},
       {0x7100, 0x1100},
       {{0x0, 0x5000}, {0x9000, 0x0}}},
      {"a segment smaller than a page inside others' pages gives nothing",
       {{0x1100, 0x200, false}},
       {},
       {}},
      {"only writable segments: nothing",
       {{0x0, 0x4000, true}},
       {},
       {}},
      {"the relocated range cuts a code segment in two",
       {{0x10000, 0x8000, false}},
       {0x12800, 0x1000},
       {{0x10000, 0x2000}, {0x14000, 0x4000}}},
  };
  for (const Case& c : cases) {
    std::vector<PageRange> got = ReleasablePages(c.segments, c.relro, kPage);
    std::vector<PageRange> expected;
    for (const PageRange& r : c.expected)
      if (r.size > 0) expected.push_back(r);
    EXPECT_EQ(got, expected) << c.name;
  }
  EXPECT_TRUE(ReleasablePages({{0x0, 0x4000, false}}, {}, 0).empty()) << "no page size, no release";
}

// Resident KB of the mappings of files whose name holds `part`.
long ResidentKb(const std::string& part) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool match = false;
  long kb = 0;
  while (std::getline(smaps, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
      const size_t slash = line.rfind('/');
      match = slash != std::string::npos && line.find(part, slash) != std::string::npos;
    } else if (match && line.rfind("Rss:", 0) == 0) {
      kb += std::stol(line.substr(4));
    }
  }
  return kb;
}

std::string ProgramFileName() {
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  return exe.substr(exe.rfind('/') + 1);
}

// The process keeps running its code and reading its constants after its pages went: they come
// back from the file on their next use, with the same bytes. A library loaded after the start (as
// the GL driver is) keeps its pages.
TEST(ProgramPages, TheProgramRunsOnAfterItsPagesWereReleasedAndLaterLibrariesKeepTheirs) {
  void* later = dlopen("libpugixml.so.1", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(later, nullptr) << dlerror();
  const long laterBefore = ResidentKb("libpugixml.so");
  ASSERT_GT(laterBefore, 0);
  static const char kConstant[] = "a constant in the program's read-only data";
  const std::string before = engine::strings::ToLowerAscii("MIXED Case");
  for (int round = 0; round < 2; ++round) {
    const long programBefore = ResidentKb(ProgramFileName());
    const ReleasedPages released = ReleaseProgramPages();
    const long programAfter = ResidentKb(ProgramFileName());
    EXPECT_TRUE(released.ok) << round;
    EXPECT_GT(released.bytes, 0u) << round;
    EXPECT_GT(released.ranges, 0) << round;
    EXPECT_GE(released.objects, 2) << "the program and the libraries it was started with";
    EXPECT_LT(programAfter, programBefore) << round;
    EXPECT_EQ(engine::strings::ToLowerAscii("MIXED Case"), before) << round;
    EXPECT_EQ(std::string(kConstant), "a constant in the program's read-only data") << round;
  }
  EXPECT_GE(ResidentKb("libpugixml.so"), laterBefore);
  dlclose(later);
}

}  // namespace
