#include "velbric/maker/robot_setting.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "velbric/paths.h"
#include "velbric/test_command.h"
#include "velbric/test_home.h"

namespace velbric::maker {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class RobotSettingFiles : public testing::Test {
 protected:
  std::string folder = test::MakeTempDir("maker");
};

TEST_F(RobotSettingFiles, PathsLieInTheProgramFolder) {
  EXPECT_EQ(DefinitionPath("/opt/v"), "/opt/v/user/userRobot.dat");
  EXPECT_EQ(DefinitionPath("/opt/v/"), "/opt/v/user/userRobot.dat");
  EXPECT_EQ(PicturePath("/opt/v", "robot.bmp"), "/opt/v/user/robot.bmp");
  EXPECT_EQ(IdeSettingsPath("/opt/v"), "/opt/v/kvx2.ini");
  EXPECT_EQ(UserFolder("/opt/v"), "/opt/v/user");
}

TEST_F(RobotSettingFiles, SaveCreatesAMissingUserFolderAndReadsBackTheSame) {
  ASSERT_FALSE(fs::exists(folder + "/user"));
  RobotSetting s;
  s.definition = humanoid::DefaultRobot();
  s.definition.RobotPicture = "front.bmp";
  auto& m5 = s.definition.Motors[5];
  m5.MotorUse = true;
  m5.MotorGroup = 4;
  m5.MotorOpp = 17;
  m5.MotorLeft = -2;
  m5.ZeroTop = 300;
  s.use = true;
  std::string error;
  ASSERT_TRUE(WriteRobotSetting(s, folder, &error)) << error;
  EXPECT_TRUE(fs::is_regular_file(folder + "/user/userRobot.dat"));
  EXPECT_NE(ReadAll(folder + "/user/userRobot.dat")
                .find("[MOTOR5_PROPERTY]\r\nMotorNo= 5\r\nMotorGroup= 4\r\n"
                      "MotorLeft=-2\r\nMotorTop= 148\r\nMotorUse=1\r\n"
                      "MotorOpp= 17\r\nZeroLeft= 12\r\nZeroTop= 300\r\n"),
            std::string::npos);
  EXPECT_NE(ReadAll(folder + "/kvx2.ini").find("[USER_ROBOT_SET]\r\nUse=1"), std::string::npos);

  const auto back = ReadRobotSetting(folder);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->definition, s.definition);
  EXPECT_TRUE(back->use);
}

// A user folder is made whole or not at all: Save on a program folder without one first gives
// it the shipped robots and pictures (the installation's, beside the program), so that they
// are there beside the definition; a user folder once there never takes them later.
TEST_F(RobotSettingFiles, SaveGivesAMissingUserFolderTheShippedRobotsFirst) {
  const std::string shipped = ExecutableFolder() + "/resources/user";
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(shipped)) names.push_back(e.path().filename().string());
  ASSERT_TRUE(fs::exists(shipped + "/gantrel.dat") && fs::exists(shipped + "/pimu.dat"));
  ASSERT_TRUE(WriteRobotSetting({humanoid::DefaultRobot(), true}, folder));
  for (const std::string& name : names) EXPECT_EQ(ReadAll(folder + "/user/" + name), ReadAll(shipped + "/" + name)) << name;
  EXPECT_TRUE(fs::is_regular_file(folder + "/user/userRobot.dat"));
  EXPECT_EQ(test::FolderNames(folder + "/user").size(), names.size() + 1);
}

TEST_F(RobotSettingFiles, SaveKeepsTheRestOfExistingFiles) {
  WriteAll(folder + "/kvx2.ini", "[Port]\r\nCOMMport=3\r\n[USER_ROBOT_SET]\r\nUse=1\r\n[View]\r\nTooltip=1\r\n");
  WriteAll(folder + "/user/userRobot.dat", "; my robot\r\n[MOTOR0_PROPERTY]\r\nMotorUse=1\r\nNote=left hip\r\n");
  RobotSetting s{humanoid::DefaultRobot(), false};
  ASSERT_TRUE(WriteRobotSetting(s, folder));
  EXPECT_EQ(ReadAll(folder + "/kvx2.ini"),
            "[Port]\r\nCOMMport=3\r\n[USER_ROBOT_SET]\r\nUse=0\r\n[View]\r\nTooltip=1\r\n");
  const std::string def = ReadAll(folder + "/user/userRobot.dat");
  EXPECT_EQ(def.rfind("; my robot\r\n[MOTOR0_PROPERTY]\r\nMotorUse=0\r\nNote=left hip\r\nMotorNo= 0\r\n", 0), 0u)
      << def;
}

TEST_F(RobotSettingFiles, AFailedSaveIsReportedAndLeavesTheOldFiles) {
  // `user` is a file: the folder cannot be made.
  WriteAll(folder + "/user", "not a folder");
  std::string error;
  EXPECT_FALSE(WriteRobotSetting({humanoid::DefaultRobot(), true}, folder, &error));
  EXPECT_NE(error.find("user"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder + "/kvx2.ini"));

  // kvx2.ini cannot be replaced: the definition is written, the failure names the settings.
  fs::remove(folder + "/user");
  fs::create_directories(folder + "/kvx2.ini");
  error.clear();
  EXPECT_FALSE(WriteRobotSetting({humanoid::DefaultRobot(), true}, folder, &error));
  EXPECT_EQ(error, folder + "/kvx2.ini: " + std::strerror(EISDIR));  // the file and the system's reason

  // The definition file cannot be replaced: the old one stays.
  fs::remove_all(folder + "/kvx2.ini");
  fs::remove_all(folder + "/user");
  fs::create_directories(folder + "/user/userRobot.dat");
  EXPECT_FALSE(WriteRobotSetting({humanoid::DefaultRobot(), true}, folder, &error));
  EXPECT_EQ(error, folder + "/user/userRobot.dat: " + std::strerror(EISDIR));
  EXPECT_FALSE(fs::exists(folder + "/kvx2.ini"));
}

TEST_F(RobotSettingFiles, LoadWithoutADefinitionGivesNothing) {
  EXPECT_FALSE(ReadRobotSetting(folder));
  WriteAll(folder + "/kvx2.ini", "[USER_ROBOT_SET]\r\nUse=1\r\n");
  EXPECT_FALSE(ReadRobotSetting(folder));  // the switch alone is not a definition
  fs::create_directories(folder + "/user/userRobot.dat");
  EXPECT_FALSE(ReadRobotSetting(folder));  // nor is a folder of that name
}

TEST_F(RobotSettingFiles, LoadEdgeCases) {
  WriteAll(folder + "/user/userRobot.dat",
           "[PICTURE]\r\nRobot=front.jpg\r\n"
           "[MOTOR3_PROPERTY]\r\nMotorUse=1\r\nMotorLeft= 120\r\n"  // no MotorTop
           "[MOTOR4_PROPERTY]\r\nMotorUse=2\r\nMotorLeft=70000\r\n"
           "[MOTOR5_PROPERTY]\r\nMotorUse=-1\r\nMotorOpp=-2\r\n"
           "[MOTOR6_PROPERTY]\r\nMotorUse=yes\r\nMotorTop=abc\r\n"
           "[MOTOR7_PROPERTY]\r\nMotorUse=\r\n"
           "[MOTOR08_PROPERTY]\r\nMotorUse=1\r\n"  // a leading zero is another section
           "[MOTOR9_PROPERTY]\r\nMotorUse= 1\r\nZeroLeft=2.5\r\nZeroTop=3.5\r\n");
  const auto s = ReadRobotSetting(folder);
  ASSERT_TRUE(s);
  const auto& m = s->definition.Motors;
  EXPECT_EQ(s->definition.RobotPicture, "front.jpg");
  EXPECT_EQ(s->definition.ZeroPicture, "nopicture");
  EXPECT_TRUE(m[3].MotorUse);
  EXPECT_EQ(m[3].MotorLeft, 120);
  EXPECT_EQ(m[3].MotorTop, 92);  // the built-in layout's
  EXPECT_TRUE(m[4].MotorUse);
  EXPECT_EQ(m[4].MotorLeft, 8);  // out of 16 bits: built-in
  EXPECT_TRUE(m[5].MotorUse);
  EXPECT_EQ(m[5].MotorOpp, -2);
  EXPECT_FALSE(m[6].MotorUse);
  EXPECT_EQ(m[6].MotorTop, 0);  // no number reads as 0
  EXPECT_FALSE(m[7].MotorUse);
  EXPECT_FALSE(m[8].MotorUse);
  EXPECT_TRUE(m[9].MotorUse);
  EXPECT_EQ(m[9].ZeroLeft, 2);  // halves to even
  EXPECT_EQ(m[9].ZeroTop, 4);
  EXPECT_FALSE(s->use);  // no kvx2.ini
}

}  // namespace
}  // namespace velbric::maker
