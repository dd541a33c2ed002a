#include "engine/core/ProgramPages.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace engine {

std::vector<PageRange> ReleasablePages(const std::vector<ProgramSegment>& segments, PageRange relro, size_t pageSize) {
  if (pageSize == 0) return {};
  const auto down = [&](uintptr_t a) { return a - a % pageSize; };
  const auto up = [&](uintptr_t a) { return down(a + pageSize - 1); };
  // Every page that holds writable or relocated bytes is kept, even when it also holds read-only ones.
  std::vector<PageRange> keep;
  for (const ProgramSegment& s : segments)
    if (s.writable && s.size > 0) keep.push_back({down(s.start), up(s.start + s.size) - down(s.start)});
  if (relro.size > 0) keep.push_back({down(relro.start), up(relro.start + relro.size) - down(relro.start)});

  std::vector<PageRange> out;
  for (const ProgramSegment& s : segments) {
    if (s.writable || s.size == 0) continue;
    // Whole pages only: a page the segment shares with a neighbour may hold its bytes too.
    std::vector<PageRange> pieces = {{up(s.start), 0}};
    const uintptr_t end = down(s.start + s.size);
    if (end <= pieces[0].start) continue;
    pieces[0].size = end - pieces[0].start;
    for (const PageRange& k : keep) {
      std::vector<PageRange> next;
      for (const PageRange& p : pieces) {
        const uintptr_t pEnd = p.start + p.size, kEnd = k.start + k.size;
        if (kEnd <= p.start || k.start >= pEnd) {
          next.push_back(p);
          continue;
        }
        if (k.start > p.start) next.push_back({p.start, k.start - p.start});
        if (kEnd < pEnd) next.push_back({kEnd, pEnd - kEnd});
      }
      pieces = std::move(next);
    }
    out.insert(out.end(), pieces.begin(), pieces.end());
  }
  std::sort(out.begin(), out.end(), [](const PageRange& a, const PageRange& b) { return a.start < b.start; });
  std::vector<PageRange> joined;
  for (const PageRange& r : out) {
    if (!joined.empty() && joined.back().start + joined.back().size >= r.start)
      joined.back().size = std::max(joined.back().start + joined.back().size, r.start + r.size) - joined.back().start;
    else joined.push_back(r);
  }
  return joined;
}

namespace {

struct LoadedObject {
  uintptr_t base = 0;
  std::vector<ProgramSegment> segments;
  PageRange relro;
  // The loader patched its code in place (text relocations): those pages are no copies of the file.
  bool textRelocations = false;
};

bool HasTextRelocations(const ElfW(Dyn)* d) {
  for (; d && d->d_tag != DT_NULL; ++d)
    if (d->d_tag == DT_TEXTREL || (d->d_tag == DT_FLAGS && (d->d_un.d_val & DF_TEXTREL) != 0)) return true;
  return false;
}

// The program (listed first) and every library with a file of its own; the kernel's vdso is left out.
int ReadObject(dl_phdr_info* info, size_t, void* data) {
  auto* objects = static_cast<std::vector<LoadedObject>*>(data);
  const bool program = objects->empty();
  if (!program && (!info->dlpi_name || info->dlpi_name[0] != '/')) return 0;
  LoadedObject o;
  o.base = info->dlpi_addr;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    if (ph.p_type == PT_LOAD) o.segments.push_back({start, static_cast<size_t>(ph.p_memsz), (ph.p_flags & PF_W) != 0});
    else if (ph.p_type == PT_GNU_RELRO) o.relro = {start, static_cast<size_t>(ph.p_memsz)};
    else if (ph.p_type == PT_DYNAMIC) o.textRelocations = HasTextRelocations(reinterpret_cast<const ElfW(Dyn)*>(start));
  }
  objects->push_back(std::move(o));
  return 0;
}

std::vector<LoadedObject> LoadedObjects() {
  std::vector<LoadedObject> objects;
  dl_iterate_phdr(&ReadObject, &objects);
  return objects;
}

// The load addresses of the objects there before main: noted while the program's own statics are
// made, before anything it runs can load a library.
const std::vector<uintptr_t> kObjectsAtStart = [] {
  std::vector<uintptr_t> bases;
  for (const LoadedObject& o : LoadedObjects()) bases.push_back(o.base);
  return bases;
}();

}  // namespace

ReleasedPages ReleaseProgramPages() {
  ReleasedPages result;
  const long page = sysconf(_SC_PAGESIZE);
  const std::vector<LoadedObject> objects = LoadedObjects();
  if (objects.empty() || page <= 0) return result;
  result.ok = true;
  for (const LoadedObject& o : objects) {
    if (std::find(kObjectsAtStart.begin(), kObjectsAtStart.end(), o.base) == kObjectsAtStart.end()) continue;
    if (o.textRelocations) continue;
    ++result.objects;
    for (const PageRange& r : ReleasablePages(o.segments, o.relro, static_cast<size_t>(page))) {
      // On a private, unwritten file mapping this only unmaps: the next use reads the file's page again.
      if (madvise(reinterpret_cast<void*>(r.start), r.size, MADV_DONTNEED) != 0) {
        result.ok = false;
        continue;
      }
      result.bytes += r.size;
      ++result.ranges;
    }
  }
  return result;
}

}  // namespace engine
