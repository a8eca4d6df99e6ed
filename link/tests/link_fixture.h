#pragma once
// A link talking to the simulated controller over a pseudo-terminal, through the real
// serial control, with short time-outs and delays.
#include <gtest/gtest.h>

#include <QStringList>
#include <deque>
#include <memory>

#include "velbric/link/qxio.h"
#include "velbric/print_qt.h"
#include "velbric/text.h"
#include "vcontroller.h"

namespace velbric::link::test {

// A parallel port library whose controller answers from the queue of bytes `replies` of
// `Self` (a static or a member): what a test scripts of the controller's side. `Self` gives
// SendData and IoErrNo.
template <class Self>
struct QueuedParallel : ParallelTransport {
  void SetPort(const PortSettings&) override {}
  uint8_t ReceiveData() override {
    auto& replies = static_cast<Self*>(this)->replies;
    if (replies.empty()) return 0;
    const uint8_t v = replies.front();
    replies.pop_front();
    return v;
  }
  uint8_t Inport() override { return 0; }
  void Outport(uint8_t) override {}
  int32_t CheckPulse() override { return 0; }
  void ClosePort() override {}
  static std::unique_ptr<ParallelTransport> Make(int) { return std::make_unique<Self>(); }
};

// English texts for one test, back to the default however the test ends.
struct EnglishTexts {
  EnglishTexts() { SetUiLanguageOverride(UiLanguage::English); }
  ~EnglishTexts() { SetUiLanguageOverride(std::nullopt); }
  EnglishTexts(const EnglishTexts&) = delete;
  EnglishTexts& operator=(const EnglishTexts&) = delete;
};

class LinkFixture : public ::testing::Test {
 protected:
  // Time-outs that should not expire are long (a loaded machine must not fail a test);
  // tests that expect a time-out pass a short one.
  void Start(vc::ControllerOptions options, int timeOutMs = 2000) {
    options.ResyncMs = 1000;
    options.BootPromptDelayMs = std::min(options.BootPromptDelayMs, 200);
    sim = std::make_unique<vc::VirtualController>(options);
    ASSERT_TRUE(sim->Start());
    qputenv("VELBRIC_SERIAL_DEVICE", sim->DevicePath().toLocal8Bit());
    comm = std::make_unique<CommControl>();
    comm->SetTimeOutInterval(timeOutMs);
    comm->SetDelayMap([](int ms) { return ms > 0 ? 1 : 0; });
    io = std::make_unique<QxIO>(*comm);
    io->SetProfile(ProfileForConType(options.ConType));
    io->SetShowErrors(false);
    io->Timings.WakeUpTimeOut = 40;
    io->Timings.IdentifyTimeOut = 2000;
    io->Timings.FirmwarePromptWait = 3000;
    io->Timings.FirmwareReplyWait = 2000;
  }
  void TearDown() override {
    io.reset();
    comm.reset();
    if (sim) sim->Stop();
    qunsetenv("VELBRIC_SERIAL_DEVICE");
  }

  // The simulator's transcript once it has taken every byte.
  std::string Transcript() {
    EXPECT_TRUE(sim->WaitIdle());
    return sim->TranscriptText().toStdString();
  }

  std::unique_ptr<vc::VirtualController> sim;
  std::unique_ptr<CommControl> comm;
  std::unique_ptr<QxIO> io;
};

// Transcript building: each byte the PC sends with echo, "e(FA)" -> ">FA <FA".
inline QString Hex(int b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }
inline QString E(std::initializer_list<int> bytes) {
  QStringList t;
  for (int b : bytes) t << QLatin1Char('>') + Hex(b) << QLatin1Char('<') + Hex(b);
  return t.join(QLatin1Char(' '));
}
inline QString Pc(std::initializer_list<int> bytes) {
  QStringList t;
  for (int b : bytes) t << QLatin1Char('>') + Hex(b);
  return t.join(QLatin1Char(' '));
}
inline QString Ctl(std::initializer_list<int> bytes) {
  QStringList t;
  for (int b : bytes) t << QLatin1Char('<') + Hex(b);
  return t.join(QLatin1Char(' '));
}
// The information exchange: 240 echoed, the request, five bytes echoed back, the sixth.
inline QString InfoExchange(const ControllerInfo& i) {
  const auto b = i.bytes();
  return E({240}) + " >00 " + QStringLiteral("<%1 >%1 <%2 >%2 <%3 >%3 <%4 >%4 <%5 >%5 <%6")
                                  .arg(Hex(b[0]), Hex(b[1]), Hex(b[2]), Hex(b[3]), Hex(b[4]), Hex(b[5]));
}
inline QString Join(const QStringList& parts) {
  QStringList nonEmpty;
  for (const QString& p : parts)
    if (!p.isEmpty()) nonEmpty << p;
  return nonEmpty.join(QLatin1Char(' '));
}

// An image of `length` bytes of printable filler, ten variables, for the download paths.
inline DownloadImage FillerImage(int length, const QString& filename) {
  DownloadImage image;
  for (int i = 0; i < length; ++i) image.ObjCode.append(static_cast<char>(0x20 + i % 64));
  image.TotalBytes = length;
  image.TotalVars = 10;
  image.Filename = filename;
  return image;
}

}  // namespace velbric::link::test
