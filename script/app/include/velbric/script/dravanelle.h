#pragma once
// Dravanelle, the script motion program: its main window (menus, status bar, the step list
// as its central window, the motor window and the navigator as docked panes), the step list
// window, the motor window and the navigator.
//
// The main window owns for the program's whole life the serial control, the link, the
// script program's link procedures and live run, and the compiler control `basic`. The
// step list (ScriptGrid) is the one document; the File and Edit commands work on it.
//
// Commands (runCommand keys = the menu items' object names):
//   new open save saveas exit | deleteline insertline commentline | quicknav motorwindow
//   mnuAllFileList | mnuCon_QXB2 mnuCon_PC mnuPort | mnuConInfo mnuDown mnuMemClear
//   mnuConRun mnuConStop mnuConReset
#include <QAbstractTableModel>
#include <QMainWindow>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "velbric/closing_window.h"
#include "velbric/compiler/VELBRICv2.h"
#include "velbric/link/comm_control.h"
#include "velbric/link/qxio.h"
#include "velbric/script/script_grid.h"
#include "velbric/script/script_link.h"
#include "velbric/script/script_runner.h"
#include "velbric/script/script_settings.h"

class QAction;
class QComboBox;
class QDockWidget;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;
class QTimer;
class QTreeView;
class QTreeWidget;

namespace velbric {
class StatusPanels;
}
namespace velbric::controls {
class ServoSlide;
}

namespace velbric::script {

// The step list as a two-column table: "No" and "Program"; the current step's text cell
// is yellow, every other white.
class ScriptGridModel : public QAbstractTableModel {
 public:
  explicit ScriptGridModel(ScriptGrid& grid, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  // After any change of the grid's rows.
  void Refresh();
  // After a change of row r's text or highlight.
  void RowChanged(int r);

 private:
  ScriptGrid& grid_;
};

// Dravanelle_frmScript: the step list window.
class frmScript : public QWidget {
  Q_OBJECT
 public:
  explicit frmScript(QWidget* parent = nullptr);

  ScriptGrid& grid() { return grid_; }
  ScriptGridModel* model() const { return model_; }

  QGroupBox* frameExecute;
  QPushButton* cmdRun;
  QPushButton* cmdStop;
  QGroupBox* frameCommand;
  QPushButton* cmdDelay;
  QComboBox* cboDelaySec;
  QPushButton* cmdGoto;
  QLineEdit* txtGotoLine;
  QPushButton* cmdPTP_on;
  QPushButton* cmdPTP_off;
  QPushButton* cmdSpeed;
  QComboBox* cboSpeed;
  QPushButton* cmdInsert;
  QPushButton* cmdCopy;
  QTableView* ScriptGridView;  // the control ScriptGrid

  // Type 4 shows the PTP buttons, the speed part and Copy; type 9 hides them.
  void SetControllerType(int conType);
  // Resets the list to one empty step.
  void ResetScriptGrid();
  // Scrolls row r into view (vertically only).
  void ShowRow(int r);

 signals:
  void stepsChanged();

 private:
  velbric::script::ScriptGrid grid_;
  ScriptGridModel* model_;
  QWidget* speedPart_;
  QWidget* ptpPart_;
};

// Dravanelle_frmMotorWindow: 24 vertical servo sliders in four groups of six.
class frmMotorWindow : public QWidget {
  Q_OBJECT
 public:
  explicit frmMotorWindow(QWidget* parent = nullptr);
  QGroupBox* frameMotorWindow;
  std::array<controls::ServoSlide*, 24> ServoSlide{};
  std::array<QLabel*, 4> lbl{};
  // The sliders' positions (MotorVal).
  Pose Positions() const;
  // Type 4 shows 24 sliders and the group labels; type 9 the first six.
  void SetControllerType(int conType);

 signals:
  void ServoChange(int index, int value);
};

// Dravanelle_frmNav: the folder chooser and the list of script files.
class frmNav : public QWidget {
  Q_OBJECT
 public:
  explicit frmNav(QWidget* parent = nullptr);
  QComboBox* Drive1;
  QTreeView* Dir1;
  QTreeWidget* File1;
  QSplitter* splitter;
  // The listed folder.
  QString Path() const { return path_; }
  // Lists the folder; the folder box opens down to it, selects it and scrolls it into view.
  void SetPath(const QString& folder);
  // Lists the folder again (script files only, or every normal file).
  void Refill();
  bool allFiles = false;

 signals:
  void scriptChosen(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // Keeps the listed folder in the folder box's view while the folders above it are still
  // being read (their rows arrive later and push it down), until the user moves the box.
  void revealPath();

  QFileSystemModel* dirs_;
  QString path_;
  bool revealing_ = false;
  QTimer* reveal_;
};

class frmMain : public QMainWindow {
  Q_OBJECT
 public:
  // `settingsFile`: dv.ini (ScriptSettingsPath() by default).
  explicit frmMain(QString settingsFile = {}, QWidget* parent = nullptr);
  ~frmMain() override;

  // Start-up: settings, panes, the window shown, then the controller selection (opens the
  // port after its settle wait).
  void Start();

  // --- Parts ---------------------------------------------------------------------------
  link::CommControl& comm() { return comm_; }
  link::QxIO& io() { return io_; }
  ScriptLink& scriptLink() { return link_; }
  ScriptRunner& runner() { return *runner_; }
  compiler::VELBRICv2& basic() { return basic_; }
  frmScript* script() const { return script_; }
  frmMotorWindow* motors() const { return motors_; }
  frmNav* nav() const { return nav_; }
  QDockWidget* motorDock() const { return motorDock_; }
  QDockWidget* navDock() const { return navDock_; }
  QAction* menuItem(const QString& name) const;
  QMenu* menu(const QString& name) const;
  QLabel* statusPanel(int n) const;  // 1..6

  // --- State ---------------------------------------------------------------------------
  int ConType() const { return link_.ConType(); }
  QString ScriptName, ScriptFolder, ScriptPath;
  bool ScriptChanged = false;
  bool ProgramCompiled = false;
  bool ProgramDownloaded = false;
  // Tests shorten the settle time of the controller selection.
  int SelectSettleMs = 200;

  // --- Commands ------------------------------------------------------------------------
  void runCommand(const QString& key);
  void SelectController(int conType);
  // File commands: false when the command was ended (cancelled, or a save failed). A save
  // whose steps hold characters CP949 cannot hold asks first: Yes writes "?" for them and the
  // step list then shows the steps as saved; No writes nothing.
  bool NewScript();
  bool OpenScript();
  bool SaveScript();
  bool SaveScriptAs();
  // Loads a script file as the current script (File > Open, the navigator); false (and a
  // message) when it cannot be read: the document stays.
  bool OpenScriptFile(const QString& path);
  void DeleteLine();
  void InsertLine();
  void CommentLine();
  void CompileScriptForDownload();
  void ClearMemory();
  // The step list's double-click on its current step.
  void StepDoubleClicked();
  void InsertStep(const std::string& text);
  void ShowScriptCaption();

 signals:
  // The window has unloaded (settings written, port closed): the program ends.
  void unloaded();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  class Host;
  class Compiler;
  void buildMenus();
  void buildStatusBar();
  void wireScript();
  void setRunControls(bool running);
  void onServoChange(int index, int value);
  bool askSaveChanges();
  bool saveTo(const QString& path);
  void adopt(const QString& f);
  void loadCommandSet();
  void loadSettings();
  void saveSettings();

  QString settingsFile_;
  link::CommControl comm_;
  link::QxIO io_;
  ScriptLink link_;
  compiler::VELBRICv2 basic_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<ScriptRunner> runner_;
  frmScript* script_;
  frmMotorWindow* motors_;
  frmNav* nav_;
  QDockWidget* motorDock_;
  QDockWidget* navDock_;
  StatusPanels* statusPanels_ = nullptr;
  bool closing_ = false;
  ClosingGuard closingGuard_{this};
  int startConType_ = kSerialController;
};

}  // namespace velbric::script
