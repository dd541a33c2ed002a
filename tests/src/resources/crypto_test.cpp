// Cipher, Base64 and digest round trips.
#include <gtest/gtest.h>

#include "BuildPaths.h"
#include "src/core/data/AesCrypto.h"
#include "src/core/data/Base64.h"
#include "src/core/data/Md5.h"
#include "tests/src/resources/TestSupport.h"

namespace {

class AesCryptoTest : public ::testing::Test {
 protected:
  void SetUp() override { res_test::ConfigureTestCipher(); }
  // The cipher is process-wide, so it is cleared to keep these settings out of other tests.
  void TearDown() override { AesCrypto::Reset(); }
};

TEST_F(AesCryptoTest, EncipherThenDecipherBySameNameGivesTextBack) {
  for (std::string text : {std::string(""), std::string("a"), std::string("exactly16bytes!!"),
                           std::string("{\"Lines\":[{\"Datas\":[\"u_level\",\">=\",\"3\"]}]}"),
                           std::string("中文 текст ✓ 🎁")}) {
    const Bytes cipher = AesCrypto::Encrypt(text, "AdStrategy");
    // Padding is always added, even to whole blocks: an empty text gives 16 bytes and a 16-byte
    // text gives 32. That is why the ciphertext is strictly longer than the text.
    EXPECT_EQ(cipher.size() % 16, 0u);
    EXPECT_GT(cipher.size(), text.size());
    EXPECT_NE(ToText(cipher), text);
    EXPECT_EQ(AesCrypto::Decrypt(cipher, "AdStrategy"), text);
  }
}

TEST_F(AesCryptoTest, PlainUtf8PassesDecryptUnchanged) {
  // 16 and 32 bytes long too: whole blocks that must still come back as they are.
  for (std::string text : {std::string("plain text"), std::string("0123456789abcdef"),
                           std::string("0123456789abcdef0123456789abcdef"), std::string("礼包配置 gift=1")}) {
    // Decrypt takes stored text that may never have been enciphered, so readable input has to come
    // back unchanged instead of failing.
    EXPECT_EQ(AesCrypto::Decrypt(text, "gift"), text);
  }
}

TEST_F(AesCryptoTest, KeyComesFromTheNameOnly) {
  // Equal text under an equal name gives equal bytes, so nothing random goes into the result.
  // Renaming a stored file therefore makes it unreadable.
  const Bytes a = AesCrypto::Encrypt("same text", "12");
  EXPECT_EQ(a, AesCrypto::Encrypt("same text", "12"));
  EXPECT_NE(a, AesCrypto::Encrypt("same text", "12_1"));
  // Another name does not decipher: the bytes come back read as text.
  EXPECT_NE(AesCrypto::Decrypt(a, "13"), "same text");
}

TEST_F(AesCryptoTest, RecordUnderOneNameDoesNotDecodeUnderAnother) {
  const Bytes record = {0x08, 0x96, 0x01, 0x12, 0x03, 'a', 'b', 'c'};
  // The Base64 layer inside the cipher is what reveals a wrong name: the deciphered bytes are then
  // not valid Base64, and the result is empty with a log line. Plain Decrypt has no such check and
  // hands back unreadable text.
  const Bytes stored = AesCrypto::EncryptBase64(record, "12");
  auto same = AesCrypto::DecryptBase64(stored, "12");
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(*same, record);

  LogCapture logs;
  EXPECT_FALSE(AesCrypto::DecryptBase64(stored, "7").has_value());
  EXPECT_TRUE(logs.Contains("AesCrypto.DecryptBase64 failed"));
}

TEST_F(AesCryptoTest, IvRuleAndFillerChangeTheCiphertext) {
  const Bytes base = AesCrypto::Encrypt("text", "n");
  CipherSettings s = res_test::TestCipher();
  // Changes only the rule for the IV and keeps the filler, so a difference comes from the rule
  // alone.
  s.ivRule = CipherSettings::IvRule::Digest;
  AesCrypto::Configure(s);
  EXPECT_NE(AesCrypto::Encrypt("text", "n"), base);
  // Starts again from the original settings, so that this time a single flipped bit in the filler
  // is the only change.
  s = res_test::TestCipher();
  s.keyFiller[0] ^= 1;
  AesCrypto::Configure(s);
  EXPECT_NE(AesCrypto::Encrypt("text", "n"), base);
}

TEST(AesCryptoSettings, MissingSettingsFailEncryptAndPassPlainText) {
  // Drops any settings configured earlier, so that they have to be looked up in the empty folder.
  AesCrypto::Reset();
  res_test::ScopedAssetsDir dir;  // empty folder: no settings/cipher.json
  LogCapture logs;
  // Enciphering cannot go on without settings and throws, while plain text can still be read even
  // when its length is a whole block.
  EXPECT_THROW(AesCrypto::Encrypt("x", "n"), std::runtime_error);
  EXPECT_EQ(AesCrypto::Decrypt(std::string("0123456789abcdef"), "n"), "0123456789abcdef");
  EXPECT_TRUE(logs.Contains("cipher settings"));
  AesCrypto::Reset();
}

TEST(CipherSettingsParse, RejectsBadValuesWithoutQuotingThem) {
  std::string error;
  // The bad inputs are, in turn, characters that are not hex, a filler of the wrong length, an
  // unknown rule and JSON without its closing brace.
  EXPECT_FALSE(CipherSettings::Parse(R"({"key_filler_hex":"zz5b1da73e90e7b5ff0f66762ac363aa","iv_rule":"digest"})", &error));
  // The filler is key material, so an error text must not repeat it. JSON parser messages often
  // quote their input, which is why the broken JSON is checked as well.
  EXPECT_EQ(error.find("zz5b"), std::string::npos);
  EXPECT_FALSE(CipherSettings::Parse(R"({"key_filler_hex":"00","iv_rule":"digest"})", &error));
  EXPECT_FALSE(CipherSettings::Parse(R"({"key_filler_hex":"000102030405060708090a0b0c0d0e0f","iv_rule":"other"})", &error));
  EXPECT_FALSE(CipherSettings::Parse(R"({"key_filler_hex": "000102030405060708090a0b0c0d0e0f" )", &error));
  EXPECT_EQ(error.find("0001"), std::string::npos);
  auto ok = CipherSettings::Parse(R"({"key_filler_hex":"000102030405060708090a0b0c0d0eFF","iv_rule":"digest_xor_filler"})");
  ASSERT_TRUE(ok);
  // Upper and lower case hex digits are both accepted, and the last pair lands in the last of the
  // 16 bytes.
  EXPECT_EQ(ok->keyFiller[15], 0xFF);
  EXPECT_EQ(ok->ivRule, CipherSettings::IvRule::DigestXorFiller);
}

TEST(CipherSettingsParse, ShippedSettingsFileLoads) {
  std::string error;
  // Reads the real settings file from the source tree, so a bad edit to it fails here.
  EXPECT_TRUE(CipherSettings::LoadFile(std::string(GAME_SOURCE_DIR) + "/assets/settings/cipher.json", &error)) << error;
}

TEST(Base64Test, StrictDecoding) {
  EXPECT_EQ(Base64::Encode(ToBytes("foobar")), "Zm9vYmFy");
  EXPECT_EQ(Base64::Encode(ToBytes("fo")), "Zm8=");
  struct Case { const char* text; bool ok; const char* plain; };
  // The refused texts cover missing padding, a character outside the alphabet, padding in the
  // middle, and a line break that lenient decoders would skip. Empty input is valid and decodes to
  // nothing.
  const Case cases[] = {
      {"Zm9vYmFy", true, "foobar"}, {"Zm8=", true, "fo"}, {"Zg==", true, "f"}, {"", true, ""},
      {"Zm9", false, ""}, {"Zm9vYmF!", false, ""}, {"Zm=v", false, ""}, {"Zm9v\nYmFy", false, ""},
      {"plain text, not base64", false, ""},
  };
  for (const Case& c : cases) {
    auto d = Base64::Decode(c.text);
    EXPECT_EQ(d.has_value(), c.ok) << c.text;
    // The value is read only when decoding succeeded, so a wrong result is reported as a failure
    // without dereferencing an empty optional.
    if (d && c.ok) {
      EXPECT_EQ(ToText(*d), c.plain) << c.text;
    }
  }
}

TEST(Md5Test, KnownDigests) {
  // Known values from the MD5 standard, checked because a digest that is merely consistent with
  // itself would not prove the algorithm right.
  EXPECT_EQ(HexLower(Md5Of("")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(HexLower(Md5Of("abc")), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
