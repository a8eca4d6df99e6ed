#include <gtest/gtest.h>

#include <sys/stat.h>

#include "velbric/humanoid/posture.h"
#include "velbric/humanoid/robot_definition.h"
#include "velbric/savefile.h"
#include "velbric/test_home.h"

using namespace velbric;
using namespace velbric::humanoid;

namespace {
std::string Slurp(const std::string& p) {
  std::string b;
  ReadFileBytes(p, b);
  return b;
}
const RobotMotorEntry& M(const RobotDefinition& d, int i) { return d.Motors[static_cast<std::size_t>(i)]; }
}  // namespace

TEST(RobotDefinition, BuiltInLayout) {
  const RobotDefinition d = DefaultRobot();
  for (int i = 0; i < kRobotMotors; ++i) {
    const auto& e = M(d, i);
    EXPECT_EQ(e.MotorNo, i);
    EXPECT_EQ(e.MotorGroup, i / 6);
    EXPECT_EQ(e.MotorLeft, i < 12 ? 8 : 88);
    EXPECT_EQ(e.MotorTop, 8 + 28 * (i % 12));
    EXPECT_FALSE(e.MotorUse);
    EXPECT_EQ(e.MotorOpp, i);
    EXPECT_EQ(e.ZeroLeft, i < 12 ? 12 : 72);
    EXPECT_EQ(e.ZeroTop, 12 + 16 * (i % 12));
  }
  EXPECT_EQ(M(d, 3).MotorTop, 92);
  EXPECT_EQ(d.RobotPicture, "nopicture");
  // At program start nothing is in use and every field is 0.
  RobotDefinition empty;
  EXPECT_EQ(M(empty, 5), RobotMotorEntry{});
}

// One key of servo 7 in several spellings, read over the built-in layout.
TEST(RobotDefinition, FieldValues) {
  struct Case {
    const char* key;
    const char* value;  // nullptr: the key is missing
    int16_t RobotMotorEntry::*field;
    int expected;
  } cases[] = {
      {"MotorLeft", " 120", &RobotMotorEntry::MotorLeft, 120},
      {"MotorLeft", "120abc", &RobotMotorEntry::MotorLeft, 120},
      {"MotorLeft", "70000", &RobotMotorEntry::MotorLeft, 8},    // out of range keeps the built-in value
      {"MotorLeft", "-32769", &RobotMotorEntry::MotorLeft, 8},
      {"MotorLeft", "-32768", &RobotMotorEntry::MotorLeft, -32768},
      {"MotorLeft", "32767", &RobotMotorEntry::MotorLeft, 32767},
      {"MotorLeft", "", &RobotMotorEntry::MotorLeft, 0},         // blank value: no number reads as 0
      {"MotorLeft", "   ", &RobotMotorEntry::MotorLeft, 0},
      {"MotorLeft", "abc", &RobotMotorEntry::MotorLeft, 0},
      {"MotorLeft", nullptr, &RobotMotorEntry::MotorLeft, 8},    // missing keeps the built-in value
      {"MotorTop", "2.5", &RobotMotorEntry::MotorTop, 2},        // halves to even
      {"MotorTop", "3.5", &RobotMotorEntry::MotorTop, 4},
      {"MotorTop", "-7", &RobotMotorEntry::MotorTop, -7},
      {"MotorTop", nullptr, &RobotMotorEntry::MotorTop, 8 + 28 * 7},
      {"MotorOpp", " 13", &RobotMotorEntry::MotorOpp, 13},
      {"MotorOpp", "99", &RobotMotorEntry::MotorOpp, 99},        // kept; consumers treat it as no mirror
      {"MotorGroup", "1e1", &RobotMotorEntry::MotorGroup, 10},
      {"ZeroTop", nullptr, &RobotMotorEntry::ZeroTop, 12 + 16 * 7},
      {"ZeroLeft", " 40", &RobotMotorEntry::ZeroLeft, 40},
      {"MotorNo", nullptr, &RobotMotorEntry::MotorNo, 7},
  };
  for (const auto& c : cases) {
    std::string text = "[MOTOR7_PROPERTY]\r\n";
    if (c.value) text += std::string(c.key) + "=" + c.value + "\r\n";
    const RobotDefinition d = ParseRobotDefinition(text);
    EXPECT_EQ(M(d, 7).*(c.field), c.expected) << c.key << "=" << (c.value ? c.value : "(missing)");
  }
}

TEST(RobotDefinition, MotorUseValues) {
  struct Case {
    const char* value;
    bool use;
  } cases[] = {{"1", true}, {"2", true}, {"-1", true}, {" 1", true}, {"0", false},
               {"", false}, {"yes", false}, {"0.4", true}, {nullptr, false}};
  for (const auto& c : cases) {
    std::string text = "[MOTOR2_PROPERTY]\r\n";
    if (c.value) text += std::string("MotorUse=") + c.value + "\r\n";
    EXPECT_EQ(M(ParseRobotDefinition(text), 2).MotorUse, c.use) << (c.value ? c.value : "(missing)");
  }
}

TEST(RobotDefinition, SectionsAndPictures) {
  // Only [PICTURE]: built-in positions, nothing in use.
  RobotDefinition d = ParseRobotDefinition("[PICTURE]\r\nRobot=robot.bmp\r\n");
  EXPECT_EQ(d.RobotPicture, "robot.bmp");
  EXPECT_EQ(d.ZeroPicture, "nopicture");
  for (int i = 0; i < kRobotMotors; ++i) {
    RobotMotorEntry want = DefaultMotorEntry(i);
    EXPECT_EQ(M(d, i), want) << i;
  }
  // A section name with a leading zero is never read; names match without regard to case.
  d = ParseRobotDefinition("[MOTOR07_PROPERTY]\nMotorUse=1\n[motor8_property]\nMotorUse=1\n");
  EXPECT_FALSE(M(d, 7).MotorUse);
  EXPECT_TRUE(M(d, 8).MotorUse);
  // Order of sections and keys does not matter; junk lines are ignored.
  d = ParseRobotDefinition("junk\n[MOTOR23_PROPERTY]\nZeroTop=5\nMotorUse=1\n[PICTURE]\nZero=z.gif\n");
  EXPECT_TRUE(M(d, 23).MotorUse);
  EXPECT_EQ(M(d, 23).ZeroTop, 5);
  EXPECT_EQ(d.ZeroPicture, "z.gif");
  // Empty text: the built-in layout.
  EXPECT_EQ(ParseRobotDefinition(""), DefaultRobot());
}

TEST(RobotDefinition, TextRoundTripAndFormat) {
  RobotDefinition d = DefaultRobot();
  d.RobotPicture = "front.bmp";
  auto& e = d.Motors[6];
  e.MotorUse = true;
  e.MotorOpp = 12;
  e.MotorLeft = -2;
  const std::string text = RobotDefinitionText(d);
  EXPECT_EQ(text.substr(0, 49), "[PICTURE]\r\nRobot=front.bmp\r\nZero=nopicture\r\n[MOTO");
  EXPECT_NE(text.find("[MOTOR6_PROPERTY]\r\nMotorNo= 6\r\nMotorGroup= 1\r\nMotorLeft=-2\r\nMotorTop= 176\r\n"
                      "MotorUse=1\r\nMotorOpp= 12\r\nZeroLeft= 12\r\nZeroTop= 108\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("[MOTOR0_PROPERTY]\r\nMotorNo= 0\r\n"), std::string::npos);
  EXPECT_EQ(ParseRobotDefinition(text), d);
  EXPECT_EQ(RobotNumberText(8), " 8");
  EXPECT_EQ(RobotNumberText(-2), "-2");
  EXPECT_EQ(RobotNumberText(-32768), "-32768");
}

TEST(RobotDefinition, FilesLoadAndSave) {
  const std::string dir = test::MakeTempDir();
  const std::string path = RobotFilePath(dir, "userRobot.dat");
  EXPECT_EQ(path, dir + "/user/userRobot.dat");
  RobotDefinition d = DefaultRobot();
  d.Motors[0].MotorUse = true;
  // No user folder: nothing is written, and nothing is created.
  EXPECT_FALSE(SaveRobotDefinitionFile(path, d));
  ASSERT_EQ(::mkdir((dir + "/user").c_str(), 0755), 0);
  // A missing file leaves the definition as it was.
  RobotDefinition kept = d;
  EXPECT_FALSE(LoadRobotDefinitionFile(path, kept));
  EXPECT_EQ(kept, d);
  // A new file holds exactly the writer's text; loading gives the definition back.
  ASSERT_TRUE(SaveRobotDefinitionFile(path, d));
  EXPECT_EQ(Slurp(path), RobotDefinitionText(d));
  RobotDefinition loaded;
  ASSERT_TRUE(LoadRobotDefinitionFile(path, loaded));
  EXPECT_EQ(loaded, d);
  // An existing file keeps its other content; keys are replaced where they stand.
  ASSERT_TRUE(WriteFileAtomic(path, "; my robot\r\n[MOTOR0_PROPERTY]\r\nMotorUse=0\r\nNote=keep\r\n"));
  ASSERT_TRUE(SaveRobotDefinitionFile(path, d));
  const std::string after = Slurp(path);
  EXPECT_EQ(after.rfind("; my robot\r\n[MOTOR0_PROPERTY]\r\nMotorUse=1\r\nNote=keep\r\n", 0), 0u);
  ASSERT_TRUE(LoadRobotDefinitionFile(path, loaded));
  EXPECT_EQ(loaded, d);
  // A folder or a hidden file is no definition file.
  EXPECT_FALSE(LoadRobotDefinitionFile(dir + "/user", loaded));
  ASSERT_TRUE(WriteFileAtomic(dir + "/user/.hidden.dat", "[MOTOR0_PROPERTY]\nMotorUse=1\n"));
  RobotDefinition before = DefaultRobot();
  EXPECT_FALSE(LoadRobotDefinitionFile(dir + "/user/.hidden.dat", before));
  EXPECT_EQ(before, DefaultRobot());
}

// userRobot.dat saved by a Windows editor with the UTF-8 byte-order mark: the first motor's
// section is read, and the save keeps the mark and writes into that section.
TEST(RobotDefinition, AByteOrderMarkedFileKeepsItsFirstSection) {
  const std::string dir = test::MakeTempDir();
  ASSERT_EQ(::mkdir((dir + "/user").c_str(), 0755), 0);
  const std::string path = RobotFilePath(dir, "userRobot.dat");
  ASSERT_TRUE(WriteFileAtomic(path, "\xEF\xBB\xBF[MOTOR0_PROPERTY]\r\nMotorUse=1\r\n"));
  RobotDefinition d;
  ASSERT_TRUE(LoadRobotDefinitionFile(path, d));
  EXPECT_TRUE(d.Motors[0].MotorUse);
  d.Motors[0].MotorUse = false;
  ASSERT_TRUE(SaveRobotDefinitionFile(path, d));
  const std::string text = Slurp(path);
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF[MOTOR0_PROPERTY]\r\n", 0), 0u) << text;
  EXPECT_EQ(text.find("[MOTOR0_PROPERTY]", 4), std::string::npos) << text;
  RobotDefinition loaded;
  ASSERT_TRUE(LoadRobotDefinitionFile(path, loaded));
  EXPECT_EQ(loaded, d);
}

TEST(RobotDefinition, ChoiceAndSwitch) {
  const std::string dir = test::MakeTempDir();
  const std::string ini = dir + "/kvx2.ini";
  // No settings file, or no USER_ROBOT_SET section: the built-in definitions.
  EXPECT_FALSE(UserRobotEnabled(ini));
  ASSERT_TRUE(WriteFileAtomic(ini, "[Controller]\r\nConType=4\r\n"));
  EXPECT_FALSE(UserRobotEnabled(ini));
  struct Case {
    bool user;
    int conType;
    const char* file;
    int caption;
  } cases[] = {{true, 9, "userRobot.dat", 7000}, {true, 4, "userRobot.dat", 7000}, {false, 9, "pimu.dat", 7025},
               {false, 4, "gantrel.dat", 7000},   {false, 8, "gantrel.dat", 7000}};
  for (const auto& c : cases) {
    auto r = ChooseRobotDefinition(c.user, c.conType);
    EXPECT_EQ(r.fileName, c.file);
    EXPECT_EQ(r.captionId, c.caption);
  }
  ASSERT_TRUE(SetUserRobotEnabled(ini, true));
  EXPECT_TRUE(UserRobotEnabled(ini));
  ASSERT_TRUE(WriteFileAtomic(ini, "[USER_ROBOT_SET]\r\nUse= 2\r\n"));
  EXPECT_TRUE(UserRobotEnabled(ini));
  ASSERT_TRUE(WriteFileAtomic(ini, "[USER_ROBOT_SET]\r\nUse=x\r\n"));
  EXPECT_FALSE(UserRobotEnabled(ini));
  ASSERT_TRUE(SetUserRobotEnabled(ini, false));
  EXPECT_EQ(Slurp(ini), "[USER_ROBOT_SET]\r\nUse=0\r\n");
}

TEST(RobotDefinition, WindowGeometry) {
  struct Case {
    int w, h;
    TwipSize servo, zero;
  } cases[] = {
      {340, 438, {7545, 7290}, {8700, 6930 + 16 * 15}},
      {400, 422, {7545 + 60 * 15, 7290}, {8700, 6930}},
      {300, 200, {7545, 7290}, {8700, 6930}},
      {600, 500, {7545 + 260 * 15, 7290 + 62 * 15}, {8700 + 36 * 15, 6930 + 78 * 15}},
  };
  for (const auto& c : cases) {
    auto s = ServoWindowSize(c.w, c.h, 15, 15);
    auto z = ZeroWindowSize(c.w, c.h, 15, 15);
    EXPECT_EQ(s.width, c.servo.width) << c.w;
    EXPECT_EQ(s.height, c.servo.height) << c.h;
    EXPECT_EQ(z.width, c.zero.width) << c.w;
    EXPECT_EQ(z.height, c.zero.height) << c.h;
  }
  auto p = ZeroCloseButtonPos(kZeroPictureWidth, kZeroPictureHeight);
  EXPECT_EQ(p.x, 474);
  EXPECT_EQ(p.y, 390);
}

TEST(RobotDefinition, MirrorNeverLeavesTheTable) {
  RobotDefinition d = DefaultRobot();
  d.Motors[0].MotorOpp = 24;
  d.Motors[1].MotorOpp = -1;
  d.Motors[2].MotorOpp = 23;
  EXPECT_FALSE(MirrorOf(d, 0));
  EXPECT_FALSE(MirrorOf(d, 1));
  EXPECT_EQ(MirrorOf(d, 2), 23);
  EXPECT_EQ(MirrorOf(d, 3), 3);
  EXPECT_FALSE(MirrorOf(d, -1));
  EXPECT_FALSE(MirrorOf(d, 24));
}

// The shipped definitions: mirrored arms and legs, every control inside its picture.
TEST(RobotDefinition, ShippedDefinitions) {
  for (const char* name : {"gantrel.dat", "pimu.dat"}) {
    RobotDefinition d;
    ASSERT_TRUE(LoadRobotDefinitionFile(std::string(VELBRIC_SOURCE_DIR) + "/resources/user/" + name, d)) << name;
    int inUse = 0;
    for (int i = 0; i < kRobotMotors; ++i) {
      const auto& e = M(d, i);
      if (!e.MotorUse) continue;
      ++inUse;
      EXPECT_GE(e.MotorLeft, 0);
      EXPECT_LE(e.MotorLeft + 76, kServoPictureWidth) << name << " " << i;
      EXPECT_LE(e.MotorTop + 27, kServoPictureHeight) << name << " " << i;
      EXPECT_LE(e.ZeroLeft + 55, kZeroPictureWidth) << name << " " << i;
      EXPECT_LE(e.ZeroTop + 15, kZeroPictureHeight - 70) << name << " " << i;  // the buttons' strip stays free
    }
    EXPECT_GE(inUse, 14) << name;
    EXPECT_EQ(LimbPairs(d, 0).size(), 3u) << name;
    EXPECT_GE(LimbPairs(d, 3).size(), 4u) << name;
  }
}
