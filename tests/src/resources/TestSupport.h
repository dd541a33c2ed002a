/*
 * Gives the resource tests a fixed cipher, temporary folders and a generated sound. The cipher and
 * the assets folder are process-wide settings, so a test that changes them has to put them back;
 * ScopedAssetsDir does so in its destructor, while the cipher needs AesCrypto::Reset.
 */
#pragma once
// Helpers shared by the resource tests.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "src/core/Log.h"
#include "src/core/data/AesCrypto.h"
#include "src/core/data/PackagedResources.h"
#include "tests/support/LogCapture.h"

namespace res_test {

// Returned by value, so a test may alter its copy and configure that instead.
inline CipherSettings TestCipher() {
  auto s = CipherSettings::Parse(R"({"key_filler_hex":"00112233445566778899aabbccddeeff","iv_rule":"reversed_digest"})");
  return *s;
}
// A mono 16-bit 8 kHz WAV of silence lasting `seconds`.
inline std::string SilentWav(float seconds) {
  // Size of the sample data in bytes: 0.5 seconds gives 4000 samples of 2 bytes, 8000 in all.
  const uint32_t n = static_cast<uint32_t>(8000 * seconds) * 2;
  std::string out;
  // Writes the low byte first, as WAV requires, whatever the byte order of the machine.
  auto u32 = [&](uint32_t v) { for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>(v >> (8 * k))); };
  auto u16 = [&](uint16_t v) { out.push_back(static_cast<char>(v)), out.push_back(static_cast<char>(v >> 8)); };
  // The 36 counts the header bytes after the size field: 4 for WAVE, 24 for the fmt chunk and 8
  // for the data chunk header.
  out += "RIFF"; u32(36 + n); out += "WAVEfmt "; u32(16); u16(1); u16(1); u32(8000); u32(16000); u16(2); u16(16);
  out += "data"; u32(n); out.append(n, '\0');
  return out;
}

inline void ConfigureTestCipher() { AesCrypto::Configure(TestCipher()); }

// A fresh temporary folder, removed at the end.
class TempDir {
 public:
  // The process id separates parallel runs and the counter separates folders within one run.
  // Leftovers under a reused process id are removed first.
  TempDir() {
    static std::atomic<int> counter{0};
    path = std::filesystem::temp_directory_path() /
           ("res_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    // The error-code form keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  void Write(const std::filesystem::path& rel, std::string_view content) const {
    std::filesystem::create_directories((path / rel).parent_path());
    std::ofstream(path / rel, std::ios::binary) << content;
  }
  std::filesystem::path path;
};

// Points PackagedResources at a temporary assets folder for the life of the object.
class ScopedAssetsDir : public TempDir {
 public:
  // The base class has already created the folder here, and deletes it only after the destructor
  // below has cleared the setting.
  ScopedAssetsDir() { PackagedResources::SetAssetsDir(path); }
  ~ScopedAssetsDir() { PackagedResources::SetAssetsDir({}); }
  void WriteResource(const std::string& rel, std::string_view content) const { Write("Resources/" + rel, content); }
};

}  // namespace res_test
