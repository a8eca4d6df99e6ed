#pragma once
// A started main window (offscreen) with the build commands plugged in and one program
// document: an editor control with a file name, standing in for the active document.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QString>
#include <cstdlib>
#include <functional>
#include <memory>

#include "velbric/buildui/build_commands.h"
#include "velbric/compiler/VELBRICv2.h"
#include "velbric/docs/documents.h"
#include "velbric/docs/frmDoc.h"
#include "velbric/editor_control.h"
#include "velbric/link/qxio.h"
#include "velbric/linkui/frmRun.h"
#include "velbric/mainwindow/frmMain.h"
#include "velbric/messages.h"
#include "velbric/print_qt.h"
#include "velbric/test_home.h"
#include "velbric/text.h"

namespace velbric::build::test {

inline QString Home() { return QString::fromLocal8Bit(qgetenv("VELBRIC_HOME")); }

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

class BuildFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiLanguageOverride(UiLanguage::English);
    folder = QString::fromStdString(velbric::test::MakeTempDir("build"));
  }
  void TearDown() override {
    build = nullptr;
    documents.reset();
    main.reset();
    editor.reset();
    QFile::remove(Home() + "/kvx2.ini");
    SetUiLanguageOverride(std::nullopt);
  }

  // Starts the main window with [Controller] of kvx2.ini holding `settings`. With
  // `withDocuments` the IDE's documents are plugged in and serve the active document;
  // otherwise `editor` and `fileName` stand for it.
  void Start(const QByteArray& settings = "ConType = 3\r\nConID = 2\r\nInterface = 1\r\n",
             bool withDocuments = false) {
    WriteFile(Home() + "/kvx2.ini", "[Controller]\r\n" + settings);
    main = std::make_unique<FrmMain>();
    if (withDocuments) {
      documents = std::make_unique<Documents>(*main);
      main->setDocumentHost(documents.get());
      build = new BuildCommands(*main, ActiveDocumentOf(*documents));
    } else {
      build = new BuildCommands(*main, [this]() -> std::optional<ActiveDocument> {
        if (!hasDocument || !editor) return std::nullopt;
        return ActiveDocument{editor.get(), fileName};
      });
    }
    build->includeFolder = [this] { return folder; };
    main->setBuildHost(build);
    main->start();
    main->comm().SetTimeOutInterval(300);
    editor = std::make_unique<EditorControl>();
    fileName = folder + "/prog.bas";
  }

  // The program text of the document (lines joined with CR LF).
  void SetProgram(const QString& text) { editor->setText(text); }

  QString status(int panel) const { return main->statusPanel(panel)->text(); }
  compiler::VELBRICv2& basic() { return main->basic(); }

  QString folder;
  std::unique_ptr<FrmMain> main;
  std::unique_ptr<Documents> documents;
  BuildCommands* build = nullptr;  // owned by the main window
  std::unique_ptr<EditorControl> editor;
  QString fileName;
  bool hasDocument = true;
  ScriptedMessages messages;
};

// Presses OK in every download window that opens; counts the windows.
class DownloadWindowDriver : public QObject {
 public:
  int opened = 0;
  bool press = true;
  std::function<void(linkui::frmRun*)> onOpen;  // runs before the button is pressed
  DownloadWindowDriver() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* w = qobject_cast<linkui::frmRun*>(QApplication::activeModalWidget());
      if (!w || w == last_) return;
      last_ = w;
      ++opened;
      if (onOpen) onOpen(w);
      if (press) w->cmdOK()->click();
      else w->cmdCancel()->click();
    });
    timer_.start();
  }

 private:
  QTimer timer_;
  QPointer<QObject> last_;
};

}  // namespace velbric::build::test
