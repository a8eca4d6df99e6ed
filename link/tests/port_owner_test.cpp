// One port owner at a time: calls from anyone but the owner are refused before a byte moves.
#include "link_fixture.h"
#include "velbric/messages.h"

using namespace velbric;
using namespace velbric::link;
using namespace velbric::link::test;

namespace {

class PortOwnerTest : public LinkFixture {
 protected:
  // Starts a simulated type 2 controller with 0x77 in RAM cell 44. A type 2 peek sends just the
  // low address byte, so ReadRamByte(300) asks for 300 - 256 = 44 and finds that value.
  void SetUp() override {
    vc::ControllerOptions o;
    o.ConType = 2;
    o.Info = {1, 1, 10, 8, 100, 8};
    Start(o);
    sim->SetRam(44, 0x77);
  }
};

TEST_F(PortOwnerTest, OwnerIsServedOthersAreRefusedWithNothingSent) {
  auto claim = io->ClaimPort("Debug Screen");
  ASSERT_TRUE(claim);
  EXPECT_TRUE(io->PortOwned());
  EXPECT_EQ(io->PortOwner(), "Debug Screen");
  {
    // Holding the claim is not enough: calls count as the owner's while a Use of it is in scope.
    // Once this block ends, PortRefused turns true although the claim is still held.
    const PortClaim::Use use(*claim);
    EXPECT_FALSE(io->PortRefused());
    io->OpenComm();
    ASSERT_EQ(io->LinkErrNo, 0);
  }
  EXPECT_TRUE(io->PortRefused());

  // Anyone else: every kind of call is refused with the reason, the owner's open port kept.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"peek", [&] { EXPECT_EQ(io->ReadRamByte(300), 0); }},
      {"run", [&] { io->RunProgram(); }},
      {"byte", [&] { io->SendByteEcho(250); }},
      {"servo", [&] { io->WriteServoPos(1, 100); }},
      {"open", [&] { io->OpenComm(); }},
      {"close", [&] { io->CloseComm(); }},
      {"info", [&] {
         ControllerReport r;
         EXPECT_FALSE(io->FetchControllerInfo(r));
       }},
      {"download", [&] { EXPECT_FALSE(io->DownloadProgram(DownloadImage{QByteArray(20, 'x'), 20, 0, {}})); }},
  };
  for (const auto& [what, call] : calls) {
    SCOPED_TRACE(what);
    // Cleared before each call, so that errPortOwned must come from this call and not from the one
    // before it.
    io->LinkErrNo = 0;
    call();
    EXPECT_EQ(io->LinkErrNo, errPortOwned);
    EXPECT_TRUE(comm->PortOpen());
  }
  {
    const LinkOperation op(*io);
    EXPECT_FALSE(op);
  }
  // Covers the whole run so far: neither the owner's OpenComm nor the refused calls put a byte on
  // the line.
  EXPECT_EQ(Transcript(), "");

  // The owner's own calls still go through.
  {
    const PortClaim::Use use(*claim);
    EXPECT_EQ(io->ReadRamByte(300), 0x77);
    EXPECT_EQ(io->LinkErrNo, 0);
    const LinkOperation op(*io);
    EXPECT_TRUE(op);
    // The owner has to close inside the Use scope; outside it the close would be refused like the
    // one in the table.
    io->CloseComm();
  }
  EXPECT_EQ(Transcript(), QString(E({245, 44}) + " >00 <77").toStdString());

  // Released: everyone is served again.
  claim.reset();
  EXPECT_FALSE(io->PortOwned());
  io->OpenComm();
  EXPECT_EQ(io->ReadRamByte(300), 0x77);
  io->CloseComm();
  EXPECT_EQ(io->LinkErrNo, 0);
}

TEST_F(PortOwnerTest, OneOwnerAtATime) {
  auto first = io->ClaimPort("Servo Control");
  ASSERT_TRUE(first);
  // Cleared so that the error checked below stems from the second claim, which must leave the
  // first owner's name in place.
  io->LinkErrNo = 0;
  EXPECT_FALSE(io->ClaimPort("Debug Screen"));
  EXPECT_EQ(io->LinkErrNo, errPortOwned);
  EXPECT_EQ(io->PortOwner(), "Servo Control");
  first.reset();
  auto second = io->ClaimPort("Debug Screen");
  EXPECT_TRUE(second);
}

TEST_F(PortOwnerTest, AClaimOutlivingTheLinkIsHarmless) {
  auto claim = io->ClaimPort("Debug Screen");
  // Destroys the link while the claim is held. Entering a Use and releasing the claim afterwards
  // must both cope with a link that is gone.
  io.reset();
  {
    const PortClaim::Use use(*claim);
  }
  claim.reset();
}

TEST_F(PortOwnerTest, TheRefusalIsReportedWithTheOwner) {
  const EnglishTexts english;
  auto claim = io->ClaimPort("Debug Screen");
  EXPECT_EQ(ComposeLinkError(errPortOwned).toStdString(),
            "Error Code : -28\r\nThe controller port is in use by another window. Close that window first.");
  ScriptedMessages box;
  // Shows the same text as ComposeLinkError, followed by a line with the owner's name in brackets.
  io->ShowPortRefused();
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text.toStdString(),
            "Error Code : -28\r\nThe controller port is in use by another window. Close that window first.\r\n"
            "(Debug Screen)");
  EXPECT_EQ(box.shown[0].title, "Controller Error");
}

}  // namespace
