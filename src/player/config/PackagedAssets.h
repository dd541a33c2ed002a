#pragma once
// Where the remote-configuration sections and the strategy tables read their packaged texts:
// a resource reader (path below the packaged resources, without extension -> bytes) and the
// asset decipher (bytes, asset name -> text). Tests and tools may swap either; the choice lives in
// the current GameContext.
#include <functional>
#include <optional>
#include <string>

class PackagedAssets {
 public:
  using Reader = std::function<std::optional<std::string>(const std::string& path)>;
  using Decryptor = std::function<std::string(const std::string& bytes, const std::string& name)>;

  // The packaged bytes at `path` ("OnlineParam/gift", "StrategyConfigs/AdStrategy"), or none.
  static std::optional<std::string> Read(const std::string& path);
  // The platform's subfolder first: "<folder>/android/<name>", then "<folder>/<name>".
  static std::optional<std::string> ReadPlatform(const std::string& folder, const std::string& name);
  // Deciphers packaged bytes keyed by the asset's name; plain text passes unchanged.
  static std::string Decrypt(const std::string& bytes, const std::string& name);

  static void SetReader(Reader reader);
  static void SetDecryptor(Decryptor decryptor);
  // Back to the defaults: PackagedResources and AesCrypto.
  static void Reset();

 private:
  static Reader& reader();
  static Decryptor& decryptor();
};
