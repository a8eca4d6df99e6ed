#pragma once
// The debug screen: steps the downloaded program on the controller and shows where it stands
// (the line at the program counter marked) and what its variables hold. Modal over the main
// window; it owns the controller port while it is open (serial: the port stays open).
//
//     frmDebugScreen w(io, snapshot, &mainWindow, hooks);
//     if (w.Load()) w.exec();   // Load fails (nothing shown) when the controller does not stop
#include <QDialog>
#include <functional>
#include <memory>

#include "velbric/closing_window.h"
#include "velbric/debugcore/debug_view.h"

class QAction;
class QFrame;
class QLabel;
class QTableWidget;
class QToolBar;

namespace velbric::link {
class QxIO;
class PortClaim;
}  // namespace velbric::link

namespace velbric::debug {

namespace ui {
class FixedRowGrid;
}

class frmDebugScreen : public ClosingDialog {
  Q_OBJECT
 public:
  struct Hooks {
    std::function<void()> clearMemory;        // the IDE's Clear Memory
    std::function<bool()> programDownloaded;  // ProgramDownloaded afterwards
  };
  frmDebugScreen(link::QxIO& io, ProgramSnapshot snapshot, QWidget* mainWindow, Hooks hooks);
  ~frmDebugScreen() override;

  // Prepares the link, stops the controller, fills the grids and reads the memory once.
  // False when the port or the stop failed: the window must not be shown.
  bool Load();

  // Toolbar commands.
  void SingleStep();  // steps, then refreshes (also after a failed step)
  void RunAndClose();
  void ClearMemory();

  QToolBar* TB() const { return tb_; }
  QAction* button(int position) const;  // 2 Single Run, 3 Run, 4 Clear Mem., 6 Close
  QTableWidget* Grid_Var() const;
  QTableWidget* Grid_Prog() const;
  QLabel* lbl_PC_DEC() const { return pcDec_; }
  QLabel* lbl_PC_HEX() const { return pcHex_; }
  int CurrentRow() const { return currentRow_; }
  int ProgramCounterValue() const { return pc_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  // Closing, whatever closes it: the serial port closed and released.
  void ClosingSteps() override;

 private:
  void setupGrids();
  void fillListing();
  void buildVariableTable();
  void readControllerRam();
  void refreshVariables();
  void markCurrentLine();
  bool fetchStepAnswer(uint8_t& answer);
  void layoutChildren();
  void pump();

  link::QxIO& io_;
  ProgramSnapshot snap_;
  QWidget* mainWindow_;
  Hooks hooks_;
  std::unique_ptr<link::PortClaim> claim_;
  RamImage ram_;
  int currentRow_ = 1;
  int pc_ = 0;
  int conId_ = 2;
  bool serial_ = true;
  bool opened_ = false;

  QToolBar* tb_;
  QFrame* frameVar_;
  QLabel* pcDec_;
  QLabel* pcHex_;
  ui::FixedRowGrid* gridVar_;
  ui::FixedRowGrid* gridProg_;
};

}  // namespace velbric::debug
