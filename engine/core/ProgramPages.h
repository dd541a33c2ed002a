#pragma once
// The code and constants of the program and its libraries are read from their files as they run,
// each touched page with its neighbours: code that runs once (start-up, a scene's set-up) stays
// resident for the whole run. ReleaseProgramPages drops the resident pages of the read-only
// segments (never the writable or relocated ones) of the program and of the libraries loaded with
// it, before main; libraries loaded later (the GL driver's) are left alone. The pages still in use
// come back from the file cache on their next use, a minor fault each.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// One loadable segment of the program, as its program headers give it (addresses in this process).
struct ProgramSegment {
  uintptr_t start = 0;
  size_t size = 0;
  bool writable = false;
};
struct PageRange {
  uintptr_t start = 0;
  size_t size = 0;
  bool operator==(const PageRange&) const = default;
};

// The whole pages that lie only in read-only segments, outside every writable segment's pages and
// the relocated read-only range (`relro`, empty when size is 0), in address order, adjacent ranges
// joined.
std::vector<PageRange> ReleasablePages(const std::vector<ProgramSegment>& segments, PageRange relro, size_t pageSize);

struct ReleasedPages {
  size_t bytes = 0;   // the size of the ranges released (not all of it was resident)
  int ranges = 0;
  int objects = 0;    // the program and its libraries whose pages were released
  bool ok = false;    // false: the segments could not be read, or the kernel refused
};
// Releases the read-only segments' pages (see ReleasablePages) of the program and the libraries
// loaded with it.
ReleasedPages ReleaseProgramPages();

}  // namespace engine
