// Preferences on real files: survival across restarts, crash safety, unreadable files.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/world.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PrefsTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  std::filesystem::path file = dir.path() / Prefs::kFileName;
  Log log;
};

TEST_F(PrefsTest, ValuesSurviveARestartOfTheWorld) {
  const std::string tricky = "tab\there\nnew line \\ back";
  {
    World world({.dataDir = dir.path()});
    Prefs& p = world.prefs();
    EXPECT_EQ(p.GetInt("Gold", 100), 100);  // defaults before anything is stored
    p.SetInt("Gold", 250);
    p.SetFloat("Volume", 0.35f);
    p.SetString("Name", tricky);
    p.SetString("key with\ttab", "x");
    p.SetInt("Gone", 1);
    p.DeleteKey("Gone");
  }  // the world saves on the way out
  World again({.dataDir = dir.path()});
  Prefs& p = again.prefs();
  EXPECT_EQ(p.GetInt("Gold"), 250);
  EXPECT_EQ(p.GetFloat("Volume"), 0.35f);
  EXPECT_EQ(p.GetString("Name"), tricky);
  EXPECT_EQ(p.GetString("key with\ttab"), "x");
  EXPECT_FALSE(p.HasKey("Gone"));
  EXPECT_EQ(p.GetFloat("Gold", -1.0f), -1.0f);  // stored as an integer: another type reads as the default
  EXPECT_FALSE(again.log().Contains("could not be read"));
}

TEST_F(PrefsTest, CrashBetweenWriteAndRenameLeavesThePreviousFile) {
  {
    Prefs p(file, log);
    p.SetInt("Gold", 1);
    ASSERT_TRUE(p.Save());
  }
  std::string before = ReadAll(file);
  {
    Prefs p(file, log);
    p.SetInt("Gold", 2);
    ASSERT_TRUE(p.WriteTemporary());  // the process dies here, before the rename
  }
  EXPECT_EQ(ReadAll(file), before);
  Prefs p(file, log);
  EXPECT_EQ(p.GetInt("Gold"), 1);
  // The next save replaces the leftover temporary file.
  p.SetInt("Gold", 3);
  ASSERT_TRUE(p.Save());
  EXPECT_FALSE(std::filesystem::exists(p.temporaryFile()));
  EXPECT_EQ(Prefs(file, log).GetInt("Gold"), 3);
}

TEST_F(PrefsTest, UnreadableFileIsSetAsideAndTheDeviceStartsFromDefaults) {
  std::string good;
  {
    Prefs p(file, log);
    p.SetInt("Gold", 7);
    p.SetString("Name", "abc");
    ASSERT_TRUE(p.Save());
    good = ReadAll(file);
  }
  const std::string cases[] = {
      "",                                           // empty
      "garbage\n",                                  // no header
      good.substr(0, good.size() - 8),              // cut off before its end line
      good.substr(0, good.find("end")),             // end line missing
      "brontel-prefs 1\ni\tGold\tseven\nend\t1\n",  // a number that is not one
      "brontel-prefs 1\ni\tGold\t7\nend\t2\n",      // wrong count
  };
  int n = 0;
  for (const std::string& content : cases) {
    SCOPED_TRACE(n++);
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << content; }
    Log fresh;
    Prefs p(file, fresh);
    EXPECT_FALSE(p.HasKey("Gold"));
    EXPECT_EQ(p.GetInt("Gold", 5), 5);
    EXPECT_TRUE(fresh.Contains("could not be read"));
    EXPECT_FALSE(std::filesystem::exists(file));
    std::filesystem::path aside = file;
    aside += n == 1 ? std::string(".unreadable") : ".unreadable-" + std::to_string(n);
    EXPECT_EQ(ReadAll(aside), content);  // kept, never deleted
  }
}

TEST_F(PrefsTest, SaveIntoAMissingFolderFailsAndSaysSo) {
  Prefs p(dir.path() / "no" / "such" / Prefs::kFileName, log);
  p.SetInt("a", 1);
  EXPECT_FALSE(p.Save());
  EXPECT_TRUE(p.dirty());
  EXPECT_TRUE(log.Contains("Preferences not saved"));
}

TEST_F(PrefsTest, WithoutAFileThePreferencesLiveInMemory) {
  World world;
  world.prefs().SetInt("a", 1);
  EXPECT_TRUE(world.prefs().Save());
  EXPECT_EQ(world.prefs().GetInt("a"), 1);
}

}  // namespace
}  // namespace engine
