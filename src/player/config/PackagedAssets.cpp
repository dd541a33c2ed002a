/*
 * Routes reads and deciphering through two replaceable functions held in the current GameContext,
 * so a swap affects only the context in which it is made. The private accessors return references,
 * which lets the setters and Reset assign straight into that shared state.
 */
#include "src/player/config/PackagedAssets.h"

#include "src/core/GameContext.h"
#include "src/core/data/AesCrypto.h"
#include "src/core/data/PackagedResources.h"

namespace {

// The packed resources ("<assets>/Resources/<path>" with its extension); unsafe paths name nothing.
std::optional<std::string> ReadResource(const std::string& path) { return PackagedResources::LoadText(path); }

std::string DecryptAsset(const std::string& bytes, const std::string& name) { return AesCrypto::Decrypt(std::string_view(bytes), name); }

// The reader and decipher in use, kept in the current GameContext.
struct Sources {
  PackagedAssets::Reader reader = ReadResource;
  PackagedAssets::Decryptor decryptor = DecryptAsset;
};

Sources& Current() { return GameContext::Current().Get<Sources>(); }

}  // namespace

PackagedAssets::Reader& PackagedAssets::reader() { return Current().reader; }

PackagedAssets::Decryptor& PackagedAssets::decryptor() { return Current().decryptor; }

std::optional<std::string> PackagedAssets::Read(const std::string& path) {
  // Calling an empty std::function would throw, so a cleared reader reports no asset instead.
  return reader() ? reader()(path) : std::nullopt;
}

std::optional<std::string> PackagedAssets::ReadPlatform(const std::string& folder, const std::string& name) {
  // The test is whether a value is present, not whether it has content: an empty text in the
  // android folder still wins over the shared one.
  if (auto bytes = Read(folder + "/android/" + name)) return bytes;
  return Read(folder + "/" + name);
}

std::string PackagedAssets::Decrypt(const std::string& bytes, const std::string& name) {
  // Without a decipher the bytes come back as they are.
  return decryptor() ? decryptor()(bytes, name) : bytes;
}

void PackagedAssets::SetReader(Reader r) { reader() = std::move(r); }
void PackagedAssets::SetDecryptor(Decryptor d) { decryptor() = std::move(d); }
void PackagedAssets::Reset() {
  reader() = ReadResource;
  decryptor() = DecryptAsset;
}
