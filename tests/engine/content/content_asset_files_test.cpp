// Files that assets name (images, sounds, models) are read when the asset loads, so
// lint and scene loads refuse a missing or broken one at the field naming it.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/content_test_types.h"

namespace reach::content_test {
namespace {

using ContentAssetFilesTest = ContentTest;

// The smallest valid files of each kind, as hex.
std::string FromHex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}
const std::string kPng = FromHex(
    "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000b49444154789c63f80f04"
    "0009fb03fdfb5e6b2b0000000049454e44ae426082");
const std::string kWav = FromHex(
    "524946462600000057415645666d7420100000000100010044ac0000885801000200100064617461020000000000");

struct Case {
  const char* name;
  const char* asset;      // the asset file's text
  const char* data_file;  // a file beside it, under assets/
  std::string data;       // its bytes
  const char* message;    // empty: no error
  int line, column;
};

TEST_F(ContentAssetFilesTest, MissingOrBrokenFilesAreErrorsAtTheirField) {
  const Case cases[] = {
      {"texture ok", "type: Material\nfields: {mainTexture: t/a.png}\n", "t/a.png", kPng, "", 0, 0},
      {"texture missing", "type: Material\nfields:\n  mainTexture: t/b.png\n", "t/a.png", kPng,
       "mainTexture: no such file: t/b.png", 3, 16},
      {"texture corrupt", "type: Material\nfields: {mainTexture: t/a.png}\n", "t/a.png",
       "not a picture", "mainTexture: not a readable image: t/a.png", 2, 23},
      {"clip ok", "type: AudioClip\nfields: {file: s/a.wav}\n", "s/a.wav", kWav, "", 0, 0},
      {"clip missing", "type: AudioClip\nfields: {file: s/b.wav}\n", "s/a.wav", kWav,
       "file: s/b.wav: cannot open the file", 2, 16},
      {"clip corrupt", "type: AudioClip\nfields: {file: s/a.wav}\n", "s/a.wav", "RIFF....junk",
       "file: s/a.wav: not a RIFF WAVE file", 2, 16},
      {"model missing", "type: Model\nfields: {file: m/b.glb}\n", "m/a.glb", "glTF",
       "file: m/b.glb: no such file", 2, 16},
      {"model corrupt", "type: Model\nfields: {file: m/a.glb}\n", "m/a.glb", "glTF junk",
       "file: m/a.glb: ", 2, 16},
      {"imported clip without its model",
       "type: AnimationClip\nfields: {model: m/b.glb, animation: walk}\n", "m/a.glb", "glTF",
       "model: m/b.glb: no such file", 2, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("build.yaml", "scenes: []\n");
    Write("assets/x.yaml", c.asset);
    Write(std::string("assets/") + c.data_file, c.data);
    const auto errors = Open()->Lint();
    if (*c.message == 0) {
      EXPECT_TRUE(errors.empty()) << errors.front().ToString();
    } else {
      ASSERT_EQ(errors.size(), 1u);
      // The reader's own words may follow the message.
      const std::string where = "content/assets/x.yaml:" + std::to_string(c.line) + ":" +
                                std::to_string(c.column) + ": " + c.message;
      EXPECT_EQ(errors[0].ToString().substr(0, where.size()), where);
    }
    Remove(std::string("assets/") + c.data_file);
  }
}

}  // namespace
}  // namespace reach::content_test
