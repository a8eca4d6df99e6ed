// The script program's main window: menus, status bar, panes, settings, the file and edit
// commands, the controller commands, the live run's host and the download.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <cmath>

#include "velbric/as_given.h"
#include "velbric/codepage.h"
#include "velbric/compiler/qt_host.h"
#include "velbric/controls/ServoSlide.h"
#include "velbric/icons.h"
#include "velbric/ini.h"
#include "velbric/linkui/link_windows.h"
#include "velbric/localise.h"
#include "velbric/messages.h"
#include "velbric/paths.h"
#include "velbric/profiles.h"
#include "velbric/script/dravanelle.h"
#include "velbric/script/script_dialogs.h"
#include "velbric/script/script_program.h"
#include "velbric/settings.h"
#include "velbric/status_panels.h"
#include "velbric/text.h"
#include "velbric/window_helpers.h"
#include "velbric/window_place.h"

namespace velbric::script {

namespace {

// Settings keep the window's place in units of 15 to the pixel. loadSettings divides by this and
// saveSettings multiplies, so 1500 in the file is 100 pixels on the screen.
constexpr double kTwips = 15.0;
// This is also the mark of a script that has no file yet: SaveScript and askSaveChanges compare
// ScriptName with it and go to SaveScriptAs on a match, so no other name may stand for a new
// script.
const QString kUntitled = QStringLiteral("untitled.dvf");
const QString kCaption = QStringLiteral("Dravanelle v2.72");
const QString kFilter = QStringLiteral("Dravanelle Files (*.dvf)|*.dvf|All files (*.*)|*.*");
constexpr int kFileAccessError = 75;

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A menu and everything in it, shortcuts included.
void SetMenuEnabled(QMenu* m, bool on) {
  // Items are set one by one because an action's shortcut follows the action's own enabled state,
  // not that of the menu holding it. The call overwrites any state an item had, so an item that
  // must stay disabled has to be disabled again afterwards.
  m->menuAction()->setEnabled(on);
  for (QAction* a : m->actions()) {
    if (a->menu()) SetMenuEnabled(a->menu(), on);
    a->setEnabled(on);
  }
}

void Critical(QWidget* parent, const QString& text, const QString& title) {
  Messages().message(parent, text, MessageService::Buttons::Ok, MessageService::Icon::Critical, title);
}

// A file that could not be written: "Error : 75", the path and the system's reason.
void CannotWrite(QWidget* parent, const QString& path, const std::string& error) {
  Critical(parent,
           LoadText(4011) + QString::number(kFileAccessError) + QLatin1Char('\n') +
               LoadText(kTextCannotBeWritten).arg(path) +
               (error.empty() ? QString() : QStringLiteral(" (%1)").arg(Q(error))),
           LoadText(4011) + QString::number(kFileAccessError));
}

}  // namespace

// The live run's view of the windows.
class frmMain::Host : public RunHost {
 public:
  explicit Host(frmMain& m) : m_(m) {}
  int Rows() override { return m_.script_->grid().Rows(); }
  std::string StepText(int row) override { return m_.script_->grid().Text(row); }
  void MoveCurrentStep(int row) override {
    m_.script_->grid().MoveTo(row);
    m_.script_->ShowRow(row);
  }
  void ShowPose(const Pose& p, int servos) override {
    // Only the indicators follow the run. StepDoubleClicked also assigns MotorVal, which is what
    // Positions() reports. The caller keeps servos within both the pose and the 24 sliders, as
    // nothing here checks it.
    for (int k = 0; k < servos; ++k) m_.motors_->ServoSlide[k]->SetIndicator(p[k]);
  }
  void SetRunControls(bool running) override { m_.setRunControls(running); }
  void ShowRunError(const std::string& text, const std::string& title) override {
    Critical(&m_, Q(text), Q(title));
  }

 private:
  frmMain& m_;
};

// The compiler control as Clear Memory uses it: a failed compile leaves nothing to send.
class frmMain::Compiler : public link::SharedCompiler {
 public:
  // A thin adapter over the window's one basic_, made on the stack for a single command. Whatever
  // is compiled through it replaces the program basic_ held before.
  explicit Compiler(frmMain& m) : m_(m) {}
  void SetFilename(const QString& f) override { m_.basic_.Filename = f.toStdU16String(); }
  void Compile(const QString& text) override { m_.basic_.Compile(text.toStdU16String()); }
  link::DownloadImage Image() const override {
    link::DownloadImage image;
    const compiler::VELBRICv2& b = m_.basic_;
    image.Filename = QString::fromStdU16String(b.Filename);
    // The image returned here carries the file name alone, so a failed or empty compile hands no
    // object code on.
    if (b.Bas_Error != 0 || b.TotalBytes <= 0) return image;  // nothing to download
    // The object code begins at index 1, so one byte is skipped: with TotalBytes 3 the bytes at 1,
    // 2 and 3 are taken, and ObjCode must hold at least TotalBytes + 1 bytes. QByteArray copies
    // them, so the image stays as it is when basic_ compiles again.
    image.ObjCode = QByteArray(reinterpret_cast<const char*>(b.ObjCode.data()) + 1, b.TotalBytes);
    image.TotalBytes = b.TotalBytes;
    image.TotalVars = b.TotalVars;
    return image;
  }
  // Both flags speak of the script's program in basic_. Once another text is compiled through the
  // same control they no longer hold, and both must go together.
  void ForgetCurrentProgram() override {
    m_.ProgramCompiled = false;
    m_.ProgramDownloaded = false;
  }

 private:
  frmMain& m_;
};

// The port, the link and the script's link procedures are built on one another (comm_, then io_,
// then link_), so their declaration order in the class must stay. In the body the panes come
// before buildMenus, which connects to both docks, and before wireScript, which connects to their
// controls.
frmMain::frmMain(QString settingsFile, QWidget* parent)
    : QMainWindow(parent),
      settingsFile_(settingsFile.isEmpty() ? Q(ScriptSettingsPath()) : std::move(settingsFile)),
      io_(comm_),
      link_(io_) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(kCaption);
  setWindowIcon(ProjectIcon(QStringLiteral("Dravanelle")));  // its dialogs show it too
  UseScriptLinkTimings(io_);
  compiler::AttachQtHost(basic_);
  // The runner is given a reference to the host, so the host is made first. The class declares
  // host_ before runner_, and members are destroyed in reverse, so the runner is gone before the
  // host is.
  host_ = std::make_unique<Host>(*this);
  runner_ = std::make_unique<ScriptRunner>(link_, *host_, this);

  script_ = new frmScript(this);
  setCentralWidget(script_);
  motors_ = new frmMotorWindow;
  motorDock_ = new QDockWidget(QStringLiteral("Motor Window"), this);
  motorDock_->setObjectName(QStringLiteral("dravanelle_frmmotorwindow"));
  motorDock_->setProperty("Tag", QStringLiteral("6000"));
  motorDock_->setWidget(motors_);
  addDockWidget(Qt::BottomDockWidgetArea, motorDock_);
  nav_ = new frmNav;
  navDock_ = new QDockWidget(QStringLiteral("Assist Window"), this);
  navDock_->setObjectName(QStringLiteral("dravanelle_frmnav"));
  navDock_->setProperty("Tag", QStringLiteral("3111"));
  navDock_->setWidget(nav_);
  addDockWidget(Qt::LeftDockWidgetArea, navDock_);
  buildMenus();
  buildStatusBar();
  wireScript();
}

frmMain::~frmMain() = default;

// The lookup goes by object name through the whole window and gives null for an unknown name. The
// callers here use the result unchecked, so a name they pass must be one that buildMenus set.
QAction* frmMain::menuItem(const QString& name) const { return findChild<QAction*>(name); }
QMenu* frmMain::menu(const QString& name) const { return findChild<QMenu*>(name); }
QLabel* frmMain::statusPanel(int n) const { return statusPanels_->panel(n); }

void frmMain::buildMenus() {
  auto addMenu = [this](const char* name, int id) {
    // The title starts as the text's number in digits, the same number LoadText takes: 1015 names
    // the Save As item and also titles its file dialog. Start runs LocaliseForm over the window
    // before it is shown.
    QMenu* m = menuBar()->addMenu(QString::number(id));
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
  };
  auto item = [this](QMenu* m, const char* name, int id, const QKeySequence& key = {}, bool checkable = false) {
    QAction* a = m->addAction(QString::number(id));
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) a->setShortcut(key);
    a->setCheckable(checkable);
    const QString k = QLatin1String(name);
    // Menu clicks and shortcuts both arrive as triggered and end in runCommand under the item's
    // object name. Qt flips a checkable item's tick before it emits this signal, so runCommand
    // finds the new state there.
    connect(a, &QAction::triggered, this, [this, k] { runCommand(k); });
    return a;
  };
  QMenu* file = addMenu("file", 1002);
  item(file, "new", 1011, QKeySequence(Qt::CTRL | Qt::Key_N));
  item(file, "open", 1012, QKeySequence(Qt::CTRL | Qt::Key_O));
  item(file, "save", 1014, QKeySequence(Qt::CTRL | Qt::Key_S));
  item(file, "saveas", 1015, QKeySequence(Qt::Key_F12));
  file->addSeparator();
  item(file, "exit", 1020);
  QMenu* edit = addMenu("edit", 1003);
  item(edit, "deleteline", 6001, QKeySequence(Qt::CTRL | Qt::Key_D));
  item(edit, "insertline", 6002, QKeySequence(Qt::CTRL | Qt::Key_I));
  item(edit, "commentline", 6003);
  QMenu* view = addMenu("view", 1005);
  // setChecked emits toggled but not triggered, so setting the first ticks here runs no command.
  item(view, "quicknav", 1038, {}, true)->setChecked(true);
  item(view, "motorwindow", 6000, {}, true)->setChecked(true);
  view->addSeparator();
  item(view, "mnuAllFileList", 1042, {}, true);
  QMenu* set = addMenu("mnuSet", 1006);
  QMenu* type = set->addMenu(QStringLiteral("1045"));
  type->setObjectName(QStringLiteral("mnuSetController"));
  item(type, "mnuCon_QXB2", 1077, {}, true);
  item(type, "mnuCon_PC", 1089, {}, true);
  item(set, "mnuPort", 1044);
  QMenu* con = addMenu("mnuController", 1008);
  item(con, "mnuConInfo", 1054);
  con->addSeparator();
  item(con, "mnuDown", 1050, QKeySequence(Qt::Key_F6));
  con->addSeparator();
  item(con, "mnuMemClear", 1057, QKeySequence(Qt::Key_F4));
  item(con, "mnuConRun", 1058);
  item(con, "mnuConStop", 1059);
  item(con, "mnuConReset", 1060);

  // The panes' own close buttons and the View items stay in step.
  connect(navDock_, &QDockWidget::visibilityChanged, this, [this](bool) {
    // The signal's own value is not used, because it also turns false when a dock is merely
    // covered by another tab. isHidden() tells whether the dock itself was closed. While the
    // window closes, the ticks are left alone.
    if (!closing_) menuItem(QStringLiteral("quicknav"))->setChecked(!navDock_->isHidden());
  });
  connect(motorDock_, &QDockWidget::visibilityChanged, this, [this](bool) {
    if (!closing_) menuItem(QStringLiteral("motorwindow"))->setChecked(!motorDock_->isHidden());
  });
  // A motor window taken out of its dock gets its designed size.
  connect(motorDock_, &QDockWidget::topLevelChanged, this, [this](bool floating) {
    // At 15 units to the pixel this gives 737 by 248 pixels.
    if (floating) motorDock_->resize(int(11055 / kTwips), int(3720 / kTwips));
  });
}

void frmMain::buildStatusBar() {
  // The text panels keep their texts; only panel 3 changes, naming the controller type. The
  // step list has no caret, so panel 2 keeps its title rather than a place.
  statusPanels_ = new StatusPanels(statusBar());
  // No editor here keeps an insert mode: the panel follows the Insert key.
  statusPanels_->followInsertKey(this);
}

void frmMain::wireScript() {
  frmScript* s = script_;
  connect(s->cmdRun, &QPushButton::clicked, this, [this] { runner_->RunScript(); });
  connect(s->cmdStop, &QPushButton::clicked, this, [this] { runner_->StopScript(); });
  // The new step takes all the sliders' present positions, written in the form the selected
  // controller type uses. Like the other step buttons it goes through InsertStep, which also
  // refreshes the table and marks the script changed.
  connect(s->cmdInsert, &QPushButton::clicked, this,
          [this] { InsertStep(BuildPoseStep(ConType(), motors_->Positions())); });
  connect(s->cmdDelay, &QPushButton::clicked, this,
          [this] { InsertStep(DelayStep(S(script_->cboDelaySec->currentText()))); });
  connect(s->cmdSpeed, &QPushButton::clicked, this,
          [this] { InsertStep(SpeedStep(S(script_->cboSpeed->currentText()))); });
  connect(s->cmdGoto, &QPushButton::clicked, this,
          [this] { InsertStep(GotoStep(S(script_->txtGotoLine->text()))); });
  connect(s->cmdPTP_on, &QPushButton::clicked, this, [this] { InsertStep("PTP ALLON"); });
  connect(s->cmdPTP_off, &QPushButton::clicked, this, [this] { InsertStep("PTP ALLOFF"); });
  connect(s->cmdCopy, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(Q(script_->grid().CopyText())); });
  // The table counts its rows from 0 and the grid counts steps from 1, so a click on the table's
  // first row makes step 1 current.
  connect(s->ScriptGridView, &QTableView::clicked, this,
          [this](const QModelIndex& i) { script_->grid().MoveTo(i.row() + 1); });
  connect(s->ScriptGridView, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    script_->grid().MoveTo(i.row() + 1);
    StepDoubleClicked();
  });
  connect(motors_, &frmMotorWindow::ServoChange, this, &frmMain::onServoChange);
  // OpenScriptFile does not ask about unsaved steps itself, so the question comes here. Cancel or
  // a failed save keeps the present script.
  connect(nav_, &frmNav::scriptChosen, this, [this](const QString& path) {
    if (ScriptChanged && !askSaveChanges()) return;
    OpenScriptFile(path);
  });
}

// ---------------------------------------------------------------------------------------
// Start-up, settings, exit

void frmMain::loadSettings() {
  // The stored place is rounded to whole pixels, and the size is held to at least 200 by 150: a
  // stored width of 2400 comes to 160 pixels and is raised to 200.
  ScriptSettings s;
  LoadScriptSettings(s, S(settingsFile_));
  // The normal window: the frame's place and the client area's size, fitted into the screen.
  PlaceWindow(this, QPoint(int(std::lround(s.Left / kTwips)), int(std::lround(s.Top / kTwips))),
              QSize(std::max(200, int(std::lround(s.Width / kTwips))), std::max(150, int(std::lround(s.Height / kTwips)))));
  // This has to come before Start reads QDir::currentPath() for the navigator. The stored folder
  // may have gone since the last run, hence the second try with the default one.
  if (!ChangeToJobDir(s.JobDir)) ChangeToJobDir(DefaultJobDir());
  startConType_ = s.ConType;
  comm_.SetCommPort(s.CommPort);
  comm_.SetTimeOutInterval(s.CommTimeout);
  // Setting the tick runs no command, so allFiles is set by hand on the next line. It must be in
  // place before Start calls SetPath, which lists the folder.
  menuItem(QStringLiteral("mnuAllFileList"))->setChecked(s.AllFileList);
  nav_->allFiles = s.AllFileList;
}

void frmMain::saveSettings() {
  ScriptSettings s;
  // Minimised is tested first, so a window that is both minimised and maximised is stored as 1.
  s.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
  const WindowPlace r = RememberedPlace(this);
  s.Left = r.pos.x() * kTwips;
  s.Top = r.pos.y() * kTwips;
  s.Width = r.size.width() * kTwips;
  s.Height = r.size.height() * kTwips;
  // The folder kept for the next start is the one the navigator lists, which follows a script
  // saved into another folder.
  s.JobDir = S(nav_->Path());
  s.ConType = ConType();
  s.CommPort = comm_.CommPort();
  s.CommTimeout = comm_.TimeOutInterval();
  s.AllFileList = menuItem(QStringLiteral("mnuAllFileList"))->isChecked();
  std::string error;
  // A failed write is only reported. closeEvent goes on afterwards, so settings that cannot be
  // stored do not keep the program open.
  if (!SaveScriptSettings(s, S(settingsFile_), &error)) CannotWrite(this, settingsFile_, error);
}

void frmMain::Start() {
  loadSettings();
  // The window always opens maximised. The place set by loadSettings is the one it returns to when
  // the user restores it.
  setWindowState(windowState() | Qt::WindowMaximized);
  nav_->SetPath(QDir::currentPath());
  motorDock_->show();
  navDock_->show();
  LocaliseForm(this);
  LocaliseForm(nav_);
  LocaliseForm(motors_);
  // SetPath must have run by now, since the new script's folder is the listed one.
  // ShowScriptCaption then joins folder and name into ScriptPath, so both are set before it is
  // called.
  ScriptFolder = nav_->Path();
  ScriptName = kUntitled;
  ShowScriptCaption();
  ScriptChanged = false;
  // The window is on the screen before the controller selection, whose settle wait would
  // otherwise hold it back; the port is opened after that wait as before.
  show();
  SelectController(startConType_);
}

void frmMain::closeEvent(QCloseEvent* e) {
  // A close request that comes while the question or the save dialog waits (the close box,
  // another termination signal) belongs to this closing: the answer ends it.
  closingGuard_.Run(e, [&] {
    // Unsaved steps are never dropped without asking.
    if (ScriptChanged && !askSaveChanges()) {
      // Nothing has been stopped yet at this point, so after Cancel or a failed save a live run
      // simply continues in the open window.
      e->ignore();
      return;
    }
    runner_->StopScript();
    // A download or a live run's exchange the close came over is given up: its port is closed
    // and its settings put back before they are stored, and nothing of it waits any longer.
    io_.AbandonRunning();
    // From here on the docks may be hidden along with the window without clearing the View ticks.
    closing_ = true;
    saveSettings();
    io_.CloseComm();
    e->accept();
    emit unloaded();
  });
}

// ---------------------------------------------------------------------------------------
// Controller

void frmMain::loadCommandSet() {
  // Text 1 of the language table is read as a number: 1 picks qxb1.cmd, and another number, or
  // text that gives none, picks qxb1e.cmd.
  const bool korean = IniInteger(S(LoadText(1)), -32768, 32767).value_or(0) == 1;
  const build::CommandSetFile file = build::ReadCommandSetFile(korean ? "qxb1.cmd" : "qxb1e.cmd");
  // Without a command file the compiler keeps the command set it has. The old set is dropped only
  // once a new one has been read, as otherwise no command would be left in use.
  if (file.path.empty()) return;
  basic_.CommandUnuseAll();
  for (const std::string& item : file.items) basic_.CommandUse(Utf8ToUtf16(item));
}

void frmMain::SelectController(int conType) {
  // Whatever is not kDirectControl counts as serial, so an unexpected type in the settings file
  // still ends in a valid selection.
  const bool serial = conType != kDirectControl;
  menuItem(QStringLiteral("mnuCon_QXB2"))->setChecked(serial);
  menuItem(QStringLiteral("mnuCon_PC"))->setChecked(!serial);
  QMenu* con = menu(QStringLiteral("mnuController"));
  con->menuAction()->setVisible(serial);
  SetMenuEnabled(con, serial);  // no shortcut of a hidden menu works
  statusPanels_->panel(3)->setText(LoadText(serial ? 1077 : 1089));
  script_->SetControllerType(serial ? kSerialController : kDirectControl);
  motors_->SetControllerType(serial ? kSerialController : kDirectControl);
  basic_.Con_ID = 2;
  basic_.Con_Type = int16_t(serial ? kSerialController : kDirectControl);
  loadCommandSet();
  // The link comes last because it waits out the settle time, and the windows should show the new
  // type by then. ConType() reads the link, so it may still give the old type in the lines above;
  // they go by serial instead.
  link_.SelectController(serial ? kSerialController : kDirectControl, SelectSettleMs);
}

void frmMain::ClearMemory() {
  Compiler adapter(*this);
  io_.ClearMemory(adapter, {}, {}, this);
}

// The order of the tests matters: keys handled before the ConType() check work for both controller
// types, those after it only for the serial one. An unknown key does nothing.
void frmMain::runCommand(const QString& key) {
  if (key == QLatin1String("new")) NewScript();
  else if (key == QLatin1String("open")) OpenScript();
  else if (key == QLatin1String("save")) SaveScript();
  else if (key == QLatin1String("saveas")) SaveScriptAs();
  else if (key == QLatin1String("exit")) close();
  else if (key == QLatin1String("deleteline")) DeleteLine();
  else if (key == QLatin1String("insertline")) InsertLine();
  else if (key == QLatin1String("commentline")) CommentLine();
  else if (key == QLatin1String("quicknav") || key == QLatin1String("motorwindow")) {
    QDockWidget* dock = key == QLatin1String("quicknav") ? navDock_ : motorDock_;
    // The dock's own state decides, not the tick, which Qt has already flipped for a menu click.
    // The tick is then set from the dock, so a direct call of runCommand leaves the two in
    // agreement as well.
    dock->setVisible(dock->isHidden());
    menuItem(key)->setChecked(!dock->isHidden());
  } else if (key == QLatin1String("mnuAllFileList")) {
    nav_->allFiles = menuItem(key)->isChecked();
    nav_->Refill();
  } else if (key == QLatin1String("mnuCon_QXB2")) SelectController(kSerialController);
  else if (key == QLatin1String("mnuCon_PC")) SelectController(kDirectControl);
  else if (key == QLatin1String("mnuPort")) ShowScriptPortDialog(this, io_);
  else if (ConType() != kSerialController) return;  // the Controller menu is type 4's
  // The information window reads before it shows: a failed read's error box comes first,
  // then the window with its value boxes empty until its OK.
  else if (key == QLatin1String("mnuConInfo"))
    linkui::ShowControllerInformation(this, io_, linkui::InfoReading::BeforeShown);
  else if (key == QLatin1String("mnuDown")) CompileScriptForDownload();
  else if (key == QLatin1String("mnuMemClear")) {
    io_.OpenComm();
    ClearMemory();
  } else if (key == QLatin1String("mnuConRun") || key == QLatin1String("mnuConStop") ||
             key == QLatin1String("mnuConReset")) {
    // The operation object is held to the end of this block so that it covers both opening the
    // port and the command. When it tests false, nothing is opened or sent.
    link::LinkOperation op(io_);
    if (!op) return;
    io_.OpenComm();
    // After a failed open no command goes out.
    if (io_.LinkErrNo) return;
    if (key == QLatin1String("mnuConRun")) io_.RunProgram();
    else if (key == QLatin1String("mnuConStop")) io_.StopProgram();
    else io_.ResetProgram();
  }
}

void frmMain::setRunControls(bool running) {
  const bool on = !running;
  nav_->setEnabled(on);
  for (const char* m : {"file", "edit", "view", "mnuSet"}) SetMenuEnabled(menu(QLatin1String(m)), on);
  // The end of a run must not bring the Controller menu back under direct control, where
  // SelectController has disabled it. The Stop button is not touched in this method, so a run can
  // be ended while the rest is disabled.
  SetMenuEnabled(menu(QStringLiteral("mnuController")), on && ConType() == kSerialController);
  script_->frameCommand->setEnabled(on);
  motors_->frameMotorWindow->setEnabled(on);
  script_->cmdRun->setEnabled(on);
}

// ---------------------------------------------------------------------------------------
// Steps

void frmMain::InsertStep(const std::string& text) {
  // A step the grid refuses changes nothing, and the script is not marked changed. After an
  // accepted one the table is refreshed before ShowRow, since the view has to know the new row
  // before it can scroll to it.
  if (!script_->grid().InsertStep(text)) return;
  script_->model()->Refresh();
  script_->ShowRow(script_->grid().CurrentStep());
  ScriptChanged = true;
}

void frmMain::DeleteLine() {
  if (!script_->grid().DeleteLine()) return;
  script_->model()->Refresh();
  ScriptChanged = true;
}

void frmMain::InsertLine() {
  if (!script_->grid().InsertLine()) return;
  script_->model()->Refresh();
  ScriptChanged = true;
}

void frmMain::CommentLine() {
  const std::optional<QString> answer =
      Messages().inputBox(this, QStringLiteral("Comment text : "), QStringLiteral("Input Comment"));
  if (!answer) return;
  const QString t = answer->trimmed();
  if (t.isEmpty()) return;
  // The leading apostrophe is what makes a step a comment, and StepDoubleClicked recognises it by
  // that. Typing "  go home " gives the step 'go home.
  InsertStep("'" + S(t));
}

void frmMain::StepDoubleClicked() {
  ScriptGrid& g = script_->grid();
  const int row = g.CurrentStep();
  const std::string t = TrimBlanks(g.Text(row));
  if (t.empty()) return;
  // The double-clicked row becomes the target offered for the next GOTO step, whatever kind of
  // step it is.
  script_->txtGotoLine->setText(QString::number(row));
  // For a pose step, both MotorVal and the indicator are set, so Positions() returns this pose and
  // a step inserted next starts from it. The pose is then sent to the servos as well.
  if (const auto pose = PoseOfStep(t, ConType())) {
    for (int k = 0; k < ServoCount(ConType()); ++k) {
      motors_->ServoSlide[k]->MotorVal = (*pose)[k];
      motors_->ServoSlide[k]->SetIndicator((*pose)[k]);
    }
    link_.SendPoseByHand(*pose);
  }
  if (t[0] == '\'') {
    const std::optional<QString> answer = Messages().inputBox(this, QStringLiteral("Comment text : "),
                                                              QStringLiteral("Input Comment"), Q(t.substr(1)));
    if (answer) {  // Cancel keeps the comment as it was
      g.SetText(row, "'" + S(answer->trimmed()));
      script_->model()->RowChanged(row);
      ScriptChanged = true;
    }
  }
  // The blank is part of the test, and the trimmed text must go on after it. For "GOTO 12" the
  // number is read from the text after the fourth character and gives 12.
  if (t.size() > 4 && t.compare(0, 5, "GOTO ") == 0) {
    const long long n = LeadingInteger(std::string_view(t).substr(4));
    // Steps are numbered from 1 to Rows() - 1. With Rows() at 5, GOTO 4 moves the current step and
    // GOTO 5 leaves it where it is.
    if (n >= 1 && n < g.Rows()) {
      g.MoveTo(static_cast<int>(n));
      script_->ShowRow(int(n));
    }
  }
}

void frmMain::onServoChange(int index, int value) {
  ScriptGrid& g = script_->grid();
  const int row = g.CurrentStep();
  // Moving a slider while the current step is a pose rewrites that step from all the sliders. On
  // other steps the text stays and only the servo moves.
  if (IsPoseStep(TrimBlanks(g.Text(row)), ConType())) {
    g.SetText(row, BuildPoseStep(ConType(), motors_->Positions()));
    script_->model()->RowChanged(row);
    ScriptChanged = true;
  }
  // The cast keeps the low eight bits, so a position has to lie within 0 to 255.
  link_.MoveServo(index, static_cast<uint8_t>(value));
}

// ---------------------------------------------------------------------------------------
// Documents

void frmMain::ShowScriptCaption() {
  // ScriptPath is rebuilt here from folder and name, and later saves write to it. A caller that
  // changes either must do so first.
  ScriptPath = Q(AddBackslash(S(ScriptFolder))) + ScriptName;
  script_->setWindowTitle(ScriptPath);
  setWindowTitle(AsWindowTitle(kCaption + QStringLiteral(" - [") + ScriptPath + QLatin1Char(']')));
}

void frmMain::adopt(const QString& f) {
  ScriptPath = f;
  ScriptName = Q(GetFileName(S(f)));
  // The name and the separator before it are cut off: "/jobs/walk.dvf" has 14 characters and its
  // name 8, so the first 5, "/jobs", remain. For "/walk.dvf" nothing remains and the next line
  // puts the root back. The path must therefore include a folder.
  ScriptFolder = f.left(f.size() - ScriptName.size() - 1);
  if (ScriptFolder.isEmpty()) ScriptFolder = QStringLiteral("/");
}

bool frmMain::saveTo(const QString& path) {
  ScriptGrid& grid = script_->grid();
  // A script file holds CP949 text: a character CP949 cannot hold is written as "?", and only
  // once the user has agreed to it.
  std::vector<std::pair<int, std::string>> held;  // row, and its text as the file holds it
  for (int r = 1; r < grid.Rows(); ++r)
    if (std::optional<std::string> text = Cp949HeldText(grid.Text(r))) held.emplace_back(r, std::move(*text));
  if (!held.empty() && !AskSaveScriptAnyway(this, path)) return false;
  std::string error;
  // The rows go out as the list holds them, and the list itself is altered only after the write
  // has succeeded, so a failed save loses no character. ScriptChanged is left to the callers.
  if (!WriteScriptSteps(S(path), grid.AllRows(), &error)) {
    // The old file is left as it was and the script stays marked changed.
    CannotWrite(this, path, error);
    return false;
  }
  // The step list shows what the file now holds.
  for (const auto& [r, text] : held) {
    grid.SetText(r, text);
    script_->model()->RowChanged(r);
  }
  return true;
}

// True means the caller may go on, either because the steps were saved or because the user gave
// them up. No leaves ScriptChanged set, so backing out of the file dialog afterwards still leaves
// the script marked unsaved.
bool frmMain::askSaveChanges() {
  const auto answer = Messages().message(this, LoadText(4548), MessageService::Buttons::YesNoCancel,
                                         MessageService::Icon::Question, LoadText(4549));
  if (answer == MessageService::Answer::No) return true;
  if (answer != MessageService::Answer::Yes) return false;
  if (ScriptName == kUntitled) return SaveScriptAs();
  if (!saveTo(ScriptPath)) return false;
  ScriptChanged = false;
  return true;
}

bool frmMain::SaveScriptAs() {
  for (;;) {
    const std::optional<QString> chosen =
        Messages().saveFile(this, LoadText(1015), kFilter, QDir::currentPath(), QString());
    QString f = chosen ? chosen->trimmed() : QString();
    if (f.isEmpty()) return false;
    // The suffix is added before the test for an existing file, so the overwrite question is about
    // the file really written: "walk" asks about walk.dvf.
    if (QFileInfo(f).suffix().isEmpty()) f += QStringLiteral(".dvf");
    // A folder of that name is not offered for overwriting: the save below says it cannot be written.
    if (QFileInfo::exists(f) && !QFileInfo(f).isDir()) {
      const auto answer =
          Messages().message(this,
                             QLatin1Char('[') + Q(GetFileName(S(f))) + QLatin1Char(']') + LoadText(4008) +
                                 QLatin1Char(' ') + LoadText(4009),
                             MessageService::Buttons::YesNo, MessageService::Icon::Question, LoadText(4010));
      // Declining to overwrite brings the file dialog up again; only an empty or cancelled choice,
      // or a failed save, ends the command with false.
      if (answer != MessageService::Answer::Yes) continue;
    }
    if (!saveTo(f)) return false;
    // The script takes its new name only after the write, so a failed Save As leaves the old name
    // and path in force.
    adopt(f);
    ShowScriptCaption();
    ScriptChanged = false;
    // A script saved into another folder: the navigator lists that folder.
    if (QFileInfo(ScriptFolder) != QFileInfo(nav_->Path())) nav_->SetPath(ScriptFolder);
    return true;
  }
}

bool frmMain::SaveScript() {
  // An unchanged script counts as saved, and no file is written, even when it is still untitled.
  if (!ScriptChanged) return true;
  if (ScriptName == kUntitled) return SaveScriptAs();
  if (!saveTo(ScriptPath)) return false;
  ScriptChanged = false;
  return true;
}

bool frmMain::NewScript() {
  if (ScriptChanged && !askSaveChanges()) return false;
  // Only the name is reset. The new script stays in the folder of the one before it, and
  // ShowScriptCaption builds the path from the two.
  ScriptName = kUntitled;
  ShowScriptCaption();
  script_->ResetScriptGrid();
  ScriptChanged = false;
  return true;
}

bool frmMain::OpenScript() {
  if (ScriptChanged && !askSaveChanges()) return false;
  const std::optional<QString> chosen =
      Messages().openFile(this, LoadText(1012), kFilter, QDir::currentPath(), QString());
  const QString f = chosen ? chosen->trimmed() : QString();
  if (f.isEmpty()) return false;
  // A folder, a FIFO or a device chosen by name is refused with the read message below.
  return OpenScriptFile(f);
}

bool frmMain::OpenScriptFile(const QString& path) {
  // A file with more steps than a script holds is refused (loading would cut the steps past
  // the last row, and a save would then lose them); its reading stops at that bound.
  bool tooManySteps = false;
  // The file is read in full before anything of the present script is touched, so a refused file
  // leaves steps, name and changed mark as they were.
  const auto steps = ReadScriptSteps(S(path), &tooManySteps);
  if (!steps) {
    Critical(this,
             LoadText(4011) + QString::number(kFileAccessError) + QLatin1Char('\n') +
                 (tooManySteps ? TooManyScriptStepsText(path, formats::kMaxScriptSteps)
                               : LoadText(kTextCannotBeRead).arg(path)),
             LoadText(4011) + QString::number(kFileAccessError));
    return false;
  }
  adopt(path);
  ShowScriptCaption();
  script_->grid().Load(*steps);
  script_->model()->Refresh();
  ScriptChanged = false;
  return true;
}

// ---------------------------------------------------------------------------------------
// Download

void frmMain::CompileScriptForDownload() {
  const GeneratedProgram program = GenerateScriptProgram(script_->grid().AllRows());
  // Row numbers start at 1, so a value above 0 names the step whose GOTO is wrong. That step is
  // made current before the message appears. Nothing has been compiled yet, so the two program
  // flags keep their values.
  if (program.badGotoRow > 0) {
    script_->grid().MoveTo(program.badGotoRow);
    script_->ShowRow(program.badGotoRow);
    Critical(this, QStringLiteral("GOTO line error !"), QStringLiteral("Error"));
    return;
  }
  // Both are cleared before compiling, because basic_ loses the earlier program whether or not
  // this one compiles.
  ProgramCompiled = false;
  ProgramDownloaded = false;
  basic_.Filename = ScriptName.toStdU16String();
  basic_.Con_ID = 2;
  basic_.Compile(Utf8ToUtf16(program.text));
  if (basic_.Bas_Error != 0) {
    Critical(this, QStringLiteral("Compile Error !"), QStringLiteral("Error"));
    return;
  }
  ProgramCompiled = true;
  Compiler adapter(*this);
  // The image is taken once, and the dialog's callback holds its own copy. The compile state in
  // that callback is read only when the download starts, not here.
  const link::DownloadImage image = adapter.Image();
  ProgramDownloaded = ShowScriptDownloadDialog(
      this, ScriptName, basic_.TotalBytes, [this, image](ScriptDownloadDialog& d) {
        return DownloadCompiledScript(io_, d, image, ProgramCompiled && basic_.Bas_Error == 0);
      });
}

}  // namespace velbric::script
