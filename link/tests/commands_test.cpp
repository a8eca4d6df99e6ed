// Clear Memory and the QX-A1 wake-up.
#include "link_fixture.h"
#include "velbric/messages.h"
#include "velbric/text.h"

using namespace velbric;
using namespace velbric::link;
using namespace velbric::link::test;

namespace {

// Records what ClearMemory passes to the compiler, so a test can check the calls made and also
// that none were made. Image returns the same bytes whatever text was compiled.
struct FakeCompiler : SharedCompiler {
  QString filename;
  QString compiled;
  bool forgotten = false;
  void SetFilename(const QString& f) override { filename = f; }
  void Compile(const QString& text) override { compiled = text; }
  DownloadImage Image() const override {
    DownloadImage image;
    // The length is given because the data holds a zero byte: built from the pointer alone, the
    // array would end after 15 of its 19 bytes. TotalBytes has to agree with it.
    image.ObjCode = QByteArray("Untitled\x08\x05\x09\x09\x03\x07\x13\x00\x01\x02\x03", 19);
    image.TotalBytes = 19;
    image.Filename = filename;
    return image;
  }
  void ForgetCurrentProgram() override { forgotten = true; }
};

class ClearMemoryTest : public LinkFixture {};

TEST_F(ClearMemoryTest, CompilesTheLoopDownloadsItAndReports) {
  const EnglishTexts english;
  vc::ControllerOptions o;
  Start(o);
  ScriptedMessages box;
  box.answers = {MessageService::Answer::Ok};
  FakeCompiler compiler;
  bool focused = false;
  EXPECT_TRUE(io->ClearMemory(compiler, {}, [&] { focused = true; }));
  EXPECT_EQ(compiler.filename, "Untitled");
  EXPECT_EQ(compiler.compiled, "STARTPROGRAM:\r\nGOTO STARTPROGRAM");
  EXPECT_TRUE(compiler.forgotten);  // the user's program must be compiled again
  EXPECT_TRUE(focused);
  // 19 is the size of the fake's image, so the image reached the simulated controller and was not
  // just compiled.
  EXPECT_EQ(sim->ProgramLength(), 19);
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.shown[0].text.toStdString(), "Do you want to clear memory in contoller ?\r\nCan't  recovery cleared memory.");
  EXPECT_EQ(box.shown[0].title, "Clear Memory");
  EXPECT_EQ(box.shown[0].buttons, MessageService::Buttons::OkCancel);
  EXPECT_EQ(box.shown[1].text, "Clear memory is OK !");
  EXPECT_EQ(box.shown[1].title, "OK");
  EXPECT_FALSE(comm->PortOpen());
}

TEST_F(ClearMemoryTest, CancelSendsNothing) {
  vc::ControllerOptions o;
  Start(o);
  ScriptedMessages box;
  box.answers = {MessageService::Answer::Cancel};
  FakeCompiler compiler;
  EXPECT_FALSE(io->ClearMemory(compiler));
  // The question comes before any compiling, so a refusal leaves the user's compiled program
  // valid.
  EXPECT_TRUE(compiler.compiled.isEmpty());
  EXPECT_FALSE(compiler.forgotten);
  EXPECT_EQ(Transcript(), "");
}

TEST_F(ClearMemoryTest, FailureShowsOneErrorBox) {
  const EnglishTexts english;
  vc::ControllerOptions o;
  o.FaultKind = vc::Fault::Silence;
  // The silent controller makes the wait run its full time-out, so 50 ms keeps the test short.
  Start(o, 50);
  io->SetShowErrors(true);
  ScriptedMessages box;
  FakeCompiler compiler;
  EXPECT_FALSE(io->ClearMemory(compiler));
  EXPECT_EQ(io->LinkErrNo, errTimeOut);
  // The first box is the question and the second the error; a third would mean one failure was
  // reported twice.
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_TRUE(box.shown[1].text.startsWith("Error Code : -4"));
  EXPECT_FALSE(comm->PortOpen());
}

TEST_F(ClearMemoryTest, PortThatCannotOpenIsReported) {
  const EnglishTexts english;
  vc::ControllerOptions o;
  Start(o);
  qputenv("VELBRIC_SERIAL_DEVICE", "/nonexistent/tty");
  io->SetShowErrors(true);
  ScriptedMessages box;
  FakeCompiler compiler;
  EXPECT_FALSE(io->ClearMemory(compiler));
  // Two boxes again: the question is asked before the port is tried.
  EXPECT_EQ(io->LinkErrNo, errPortOpen);
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_TRUE(box.shown[1].text.startsWith("Error Code : -1\r\nCan't open communication port."));
}

TEST_F(ClearMemoryTest, WakeUpOfQxA1SerialRetriesUntilEchoed) {
  vc::ControllerOptions o;
  o.ConType = 1;
  o.FaultKind = vc::Fault::Silence;
  o.FaultAt = 0;  // the first 250 goes unanswered
  Start(o, 2500);
  // The wake-up waits 300 ms per try instead of the reply time-out of 2500, which must be back
  // afterwards.
  io->Timings.WakeUpTimeOut = 300;
  io->OpenComm();
  std::vector<int> steps;
  EXPECT_TRUE(io->WakeUpA1(30, [&](int i) { steps.push_back(i); }));
  // Try 1 times out and try 2 is echoed, which ends the loop: FA (250) goes out twice and comes
  // back once.
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  EXPECT_EQ(comm->TimeOutInterval(), 2500);
  io->CloseComm();
  EXPECT_EQ(Transcript(), ">FA >FA <FA");
}

}  // namespace
