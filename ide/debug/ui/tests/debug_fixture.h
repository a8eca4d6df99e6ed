#pragma once
// The main window (offscreen) with the build and debug commands plugged in, one program
// editor standing in for the active document, and the simulated controller of a model on a
// pseudo-terminal.
#include <QStringList>

#include "build_fixture.h"
#include "vcontroller.h"
#include "velbric/debugui/debug_commands.h"

namespace velbric::debug::test {

using build::test::WriteFile;

inline QString HexByte(int b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }
// Bytes the PC sends with echo: "e(FA)" -> ">FA <FA".
inline QString E(std::initializer_list<int> bytes) {
  QStringList t;
  for (int b : bytes) t << QLatin1Char('>') + HexByte(b) << QLatin1Char('<') + HexByte(b);
  return t.join(QLatin1Char(' '));
}
// A request and the controller's reply byte.
inline QString R(int reply) { return QStringLiteral(">00 <") + HexByte(reply); }
inline QString Wire(std::initializer_list<QString> parts) {
  QStringList t;
  for (const QString& p : parts)
    if (!p.isEmpty()) t << p;
  return t.join(QLatin1Char(' '));
}

class DebugFixture : public build::test::BuildFixture {
 protected:
  void StartModel(int conType, vc::ControllerOptions o = {}, bool withDocuments = false) {
    o.ConType = conType;
    o.ResyncMs = 1000;
    sim = std::make_unique<vc::VirtualController>(o);
    ASSERT_TRUE(sim->Start());
    qputenv("VELBRIC_SERIAL_DEVICE", sim->DevicePath().toLocal8Bit());
    Start("ConType = " + QByteArray::number(conType) + "\r\n", withDocuments);
    main->comm().SetTimeOutInterval(1000);
    main->comm().SetDelayMap([](int ms) { return ms > 0 ? 1 : 0; });
    // With the documents, the active document window is the one the commands work on.
    if (withDocuments)
      debug = new DebugCommands(*main, *build, build::ActiveDocumentOf(*documents));
    else
      debug = new DebugCommands(*main, *build, [this]() -> std::optional<build::ActiveDocument> {
        if (!hasDocument || !editor) return std::nullopt;
        return build::ActiveDocument{editor.get(), fileName};
      });
  }
  void TearDown() override {
    BuildFixture::TearDown();
    if (sim) sim->Stop();
    qunsetenv("VELBRIC_SERIAL_DEVICE");
  }
  // The program with the caret at the start of `line`.
  void Program(const QString& text, int line) {
    SetProgram(text);
    editor->PlaceCaret(line, 0);
  }
  // Everything on the wire since the last call.
  std::string Taken() {
    EXPECT_TRUE(sim->WaitIdle());
    const std::string t = sim->TranscriptText().toStdString();
    sim->ClearTranscript();
    return t;
  }

  std::unique_ptr<vc::VirtualController> sim;
  DebugCommands* debug = nullptr;  // owned by the main window
};

}  // namespace velbric::debug::test
