/*
 * Builds the editor's main window, with its menus, toolbars, document area, tab strip and assist
 * pane, and turns user actions into string keys for the hosts. Document keys go through docCommand
 * to docs_, build and controller keys through buildCommand to build_; either host may be null, and
 * updateDocCommandStates then disables its commands. The constructor only builds the widgets;
 * start() must follow to load settings, texts, add-ons and the link, while closeEvent and unload()
 * store the settings and close the ports. Actions are found again by object name, so those names
 * are part of the wiring.
 */
#include "velbric/mainwindow/frmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>

#include "velbric/as_given.h"
#include "velbric/compiler/VELBRICv2.h"
#include "velbric/compiler/qt_host.h"
#include "velbric/link/comm_control.h"
#include "velbric/link/qxio.h"
#include "velbric/linkui/link_windows.h"
#include "velbric/mainwindow/about.h"
#include "velbric/mainwindow/addons.h"
#include "velbric/mainwindow/command_line.h"
#include "velbric/icons.h"
#include "velbric/messages.h"
#include "velbric/ini.h"
#include "velbric/localise.h"
#include "velbric/paths.h"
#include "velbric/status_panels.h"
#include "velbric/text.h"
#include "velbric/window_helpers.h"
#include "velbric/window_place.h"

namespace velbric {

namespace {

constexpr int kTwips = int(kTwipsPerPixel);

void SetTag(QObject* o, int id) { o->setProperty("Tag", QString::number(id)); }

// The items that need an active document (switched by the document windows).
const char* const kDocItems[] = {
    "close", "save", "saveas", "saveall", "prints", "printsetup", "undo", "redo", "cut", "copy", "paste", "delete",
    "mnuComment", "mnuUncomment", "selectall", "selectline", "mnuEdit_Align", "find", "findnext", "findprev",
    "mnuReplace", "goto", "tilehor", "tilever", "cascade", "closeall", "wnlist", "close2", "save2", "saveas2",
    "print2"};
const char* const kDocFileButtons[] = {"close", "save", "saveall", "saveas", "print", "tilehor", "tilever", "cascade"};

// The Compile, Controller and other items served by the build host.
const char* const kBuildItems[] = {
    "mnuMake", "mnuDown", "mnuAllRun", "mnuZero", "mnuDebug", "mnuConInfo", "mnuMotorControl",
    "mnuMotorControlGantrel", "mnuCurrentLineControl", "mnuCurrentGroupControl", "mnuCurrentCapture", "mnuMemClear",
    "mnuConRun", "mnuConStop", "mnuConReset", "mnuPort", "mnuAI", "mnuQXB1update", "mnuViewObj", "mnuViewLineObj"};

// The model items of Set > Contoller Type, by ConType; hidden ones are never shown.
struct ModelItem {
  const char* name;
  int textId;
  bool hidden;
};
// The position in this table is the ConType value that is stored in the settings and passed to
// applyControllerModel, so a row must not be moved. For example, ConType 3 is mnuQXB1S. The order
// seen in the menu comes from kModelMenuOrder instead.
const ModelItem kModels[10] = {{"mnuQXA1P", 1046, true},  {"mnuQXA1S", 1078, false}, {"mnuQXM1", 1079, true},
                               {"mnuQXB1S", 1047, false}, {"mnuQXB2", 1077, false},  {"mnuQXM2", 1081, true},
                               {"mnuQXA2", 1082, true},   {"mnuQXB1F", 1086, false}, {"mnuQXB2F", 1087, false},
                               {"mnuQXPimu", 1088, false}};
// Their order in the menu.
const int kModelMenuOrder[10] = {0, 1, 6, 2, 5, 3, 7, 4, 8, 9};

// True only when nothing at all is at `path`; any other failure of the test counts as present.
bool SettingsFileAbsent(const QString& path) {
  // With an error_code, status reports a failed test as a type other than not_found instead of
  // throwing. It follows links, so a link whose target is gone counts as absent.
  std::error_code ec;
  const auto st = std::filesystem::status(QFile::encodeName(path).toStdString(), ec);
  return st.type() == std::filesystem::file_type::not_found;
}

// The settings file may be written: it is absent, or a regular file that can be read.
bool SettingsFileUsable(const QString& path) {
  if (SettingsFileAbsent(path)) return true;
  // Opening for reading is the test itself; the file closes again when f goes out of scope. A
  // folder or an unreadable file gives false, and the callers then write nothing.
  QFile f(path);
  return QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly);
}

// The project's own icon of a button; the desktop theme's or the style's for a key that has none.
QIcon StdIcon(QWidget* w, const char* key, const char* theme, QStyle::StandardPixmap fallback) {
  if (HasProjectIcon(QLatin1String(key))) return ProjectIcon(QLatin1String(key));
  return QIcon::fromTheme(QLatin1String(theme), w->style()->standardIcon(fallback));
}

}  // namespace

// A plain QString is already decoded text, so it is marked as valid UTF-8 and initMainWindow will
// try to open it.
FrmMain::FrmMain(QString commandLine, QWidget* parent) : FrmMain(CommandLine{std::move(commandLine), true}, parent) {}

FrmMain::FrmMain(CommandLine commandLine, QWidget* parent)
    : QMainWindow(parent), commandLine_(std::move(commandLine)), basic_(std::make_unique<compiler::VELBRICv2>()) {
  setObjectName(QStringLiteral("frmMain"));
  SetTag(this, 1001);  // no table holds 1001: the designed title stays
  setWindowTitle(QStringLiteral("Velbric v2.72"));
  setWindowIcon(ProjectIcon(QStringLiteral("kvx2")));
  resize(12600 / kTwips, 7785 / kTwips);
  setAcceptDrops(true);
  // The control shows its compile progress window and waits in the event loop.
  compiler::AttachQtHost(*basic_);
  comm_ = new link::CommControl(this);
  comm_->setObjectName(QStringLiteral("Comm"));
  link_io_ = new link::QxIO(*comm_, this);
  // start() calls the fetch through this member, so another function can be put here before
  // start() runs; an empty one skips the fetch.
  fetchUpdate = [](const QString& address) { return FetchUpdateText(address); };
  // The order counts: updateDocCommandStates looks up menu items and toolbar buttons by name and
  // uses many of them without a null test, so the menus and toolbars must be there first. Handlers
  // connected in buildMenus may name widgets that are made later, because they run only when an
  // item is triggered.
  buildMenus();
  buildToolbars();
  buildLayout();
  updateDocCommandStates();
}

FrmMain::~FrmMain() {
  // The hosts may be gone already; the windows torn down now reach none of them.
  docs_ = nullptr;
  build_ = nullptr;
  linkHost_ = nullptr;
}

// ---------------------------------------------------------------- construction

QAction* FrmMain::addItem(QMenu* m, const QString& name, int textId, const QKeySequence& keys) {
  // A textId of 0 gives an item with no text and no Tag. The recent-file and add-on places start
  // this way; loadAddOns fills in the latter.
  auto* a = m->addAction(textId > 0 ? LoadText(textId) : QString());
  a->setObjectName(name);
  if (textId > 0) SetTag(a, textId);
  if (!keys.isEmpty()) {
    a->setShortcut(keys);
    a->setShortcutContext(Qt::WindowShortcut);
  }
  return a;
}

QMenu* FrmMain::addMenu(QMenu* parent, const QString& name, int textId) {
  QMenu* m = parent ? parent->addMenu(LoadText(textId)) : menuBar()->addMenu(LoadText(textId));
  m->setObjectName(name);
  // The menu and its action share one name. menu() searches for a QMenu and menuItem() for a
  // QAction, so each call gets the right object; hiding a whole menu goes through the action.
  m->menuAction()->setObjectName(name);
  SetTag(m, textId);
  SetTag(m->menuAction(), textId);
  return m;
}

void FrmMain::buildMenus() {
  // File
  QMenu* file = addMenu(nullptr, QStringLiteral("file"), 1002);
  connect(addItem(file, QStringLiteral("new"), 1011, QKeySequence(Qt::CTRL | Qt::Key_N)), &QAction::triggered, this,
          [this] {
            if (docs_) docs_->newDocument();
          });
  connect(addItem(file, QStringLiteral("open"), 1012, QKeySequence(Qt::CTRL | Qt::Key_O)), &QAction::triggered,
          this, [this] { openCommand(); });
  addItem(file, QStringLiteral("close"), 1013);
  file->addSeparator();
  addItem(file, QStringLiteral("save"), 1014, QKeySequence(Qt::CTRL | Qt::Key_S));
  addItem(file, QStringLiteral("saveas"), 1015, QKeySequence(Qt::Key_F12));
  addItem(file, QStringLiteral("saveall"), 1016);
  file->addSeparator();
  addItem(file, QStringLiteral("prints"), 1017, QKeySequence(Qt::CTRL | Qt::Key_P));
  addItem(file, QStringLiteral("printsetup"), 1018);
  file->addSeparator();
  QMenu* recent = addMenu(file, QStringLiteral("mnuRecent"), 1019);
  for (int i = 0; i < 6; ++i) {
    QAction* r = addItem(recent, QStringLiteral("mnuRec%1").arg(i), 0);
    r->setVisible(i == 0);
    // The item shows the file's path; its data holds it.
    connect(r, &QAction::triggered, this, [this, r] {
      if (docs_) docs_->openDocument(r->data().toString());
    });
  }
  file->addSeparator();
  connect(addItem(file, QStringLiteral("exit"), 1020), &QAction::triggered, this, [this] { close(); });
  // Must come after the items are made, since menuItem finds them by name. The captured pointer
  // refers to a string literal and so outlives the lambda. Each item's name is also the key that
  // docCommand sends.
  for (const char* k : {"close", "save", "saveas", "saveall", "prints", "printsetup"})
    connect(menuItem(QLatin1String(k)), &QAction::triggered, this, [this, k] { docCommand(QLatin1String(k)); });

  // Edit
  QMenu* edit = addMenu(nullptr, QStringLiteral("edit"), 1003);
  addItem(edit, QStringLiteral("undo"), 1021, QKeySequence(Qt::CTRL | Qt::Key_Z));
  addItem(edit, QStringLiteral("redo"), 1022, QKeySequence(Qt::CTRL | Qt::Key_Y));
  edit->addSeparator();
  addItem(edit, QStringLiteral("cut"), 1023, QKeySequence(Qt::CTRL | Qt::Key_X));
  addItem(edit, QStringLiteral("copy"), 1024, QKeySequence(Qt::CTRL | Qt::Key_C));
  addItem(edit, QStringLiteral("paste"), 1025, QKeySequence(Qt::CTRL | Qt::Key_V));
  addItem(edit, QStringLiteral("delete"), 1026);
  edit->addSeparator();
  addItem(edit, QStringLiteral("mnuComment"), 1027);
  addItem(edit, QStringLiteral("mnuUncomment"), 1028);
  edit->addSeparator();
  addItem(edit, QStringLiteral("selectall"), 1029, QKeySequence(Qt::CTRL | Qt::Key_A));
  addItem(edit, QStringLiteral("selectline"), 1030);
  edit->addSeparator();
  addItem(edit, QStringLiteral("mnuEdit_Align"), 1092, QKeySequence(Qt::Key_F8));
  // The items of this menu are all served alike, the object name being the command key; a new item
  // added above this loop needs only a name the document host knows.
  for (QAction* a : edit->actions())
    if (!a->isSeparator()) connect(a, &QAction::triggered, this, [this, a] { docCommand(a->objectName()); });

  // Search
  QMenu* search = addMenu(nullptr, QStringLiteral("search"), 1004);
  addItem(search, QStringLiteral("find"), 1031, QKeySequence(Qt::CTRL | Qt::Key_F));
  addItem(search, QStringLiteral("findnext"), 1032, QKeySequence(Qt::Key_F3));
  addItem(search, QStringLiteral("findprev"), 1033, QKeySequence(Qt::CTRL | Qt::Key_F3));
  addItem(search, QStringLiteral("mnuReplace"), 1034, QKeySequence(Qt::CTRL | Qt::Key_H));
  search->addSeparator();
  addItem(search, QStringLiteral("goto"), 1035, QKeySequence(Qt::CTRL | Qt::Key_G));
  for (QAction* a : search->actions())
    if (!a->isSeparator()) connect(a, &QAction::triggered, this, [this, a] { docCommand(a->objectName()); });

  // View
  QMenu* view = addMenu(nullptr, QStringLiteral("view"), 1005);
  QAction* tool = addItem(view, QStringLiteral("toolbar"), 1036);
  QAction* tabs = addItem(view, QStringLiteral("statusbar2"), 1037);
  view->addSeparator();
  QAction* nav = addItem(view, QStringLiteral("quicknav"), 1038);
  view->addSeparator();
  QAction* tip = addItem(view, QStringLiteral("mnuTip"), 1039);
  QAction* hl = addItem(view, QStringLiteral("hlline"), 1040);
  QAction* ws = addItem(view, QStringLiteral("whitespace"), 1041);
  QAction* all = addItem(view, QStringLiteral("mnuAllFileList"), 1042);
  // setChecked emits toggled but not triggered, so the handlers below, which use toolbars and
  // panes made later, do not run while the menus are built.
  for (QAction* a : {tool, tabs, nav, tip, hl, ws, all}) a->setCheckable(true);
  tool->setChecked(true);
  tabs->setChecked(true);
  nav->setChecked(true);
  tip->setChecked(true);
  connect(tool, &QAction::triggered, this, [this](bool on) { tBar_->setVisible(on); });
  connect(tabs, &QAction::triggered, this, [this](bool on) { picBottom_->setVisible(on); });
  connect(nav, &QAction::triggered, this, [this](bool on) { fDock_->setVisible(on); });
  connect(hl, &QAction::triggered, this, [this](bool on) {
    // The flag is set before the host's command runs, so code called from there sees the new
    // value; the choice is then written to the settings at once and not only at closing.
    highlightLine = on;
    if (docs_) docs_->runCommand(QStringLiteral("hlline"));
    saveViewOptions();
  });
  connect(ws, &QAction::triggered, this, [this](bool on) {
    showWhiteSpace = on;
    if (docs_) docs_->runCommand(QStringLiteral("whitespace"));
    saveViewOptions();
  });
  connect(all, &QAction::triggered, this, [this] {
    if (docs_) docs_->runCommand(QStringLiteral("mnuAllFileList"));
  });

  // Set
  QMenu* set = addMenu(nullptr, QStringLiteral("mnuSet"), 1006);
  connect(addItem(set, QStringLiteral("editor"), 1043), &QAction::triggered, this,
          [this] { docCommand(QStringLiteral("editor")); });
  addItem(set, QStringLiteral("mnuPort"), 1044);
  set->addSeparator();
  QMenu* device = addMenu(set, QStringLiteral("mnuDevice"), 1045);
  auto* models = new QActionGroup(this);
  // With the policy None the group does not clear the other marks when one item is checked;
  // applyControllerModel sets all ten marks itself when there is no build host.
  models->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  // row is a ConType, not a place in the menu, so the handler passes the right model whatever the
  // order. The seventh entry is 7, which puts mnuQXB1F between mnuQXB1S (3) and mnuQXB2 (4).
  for (int row : kModelMenuOrder) {
    QAction* m = addItem(device, QLatin1String(kModels[row].name), kModels[row].textId);
    m->setCheckable(true);
    m->setChecked(row == 0);
    m->setVisible(!kModels[row].hidden);
    models->addAction(m);
    connect(m, &QAction::triggered, this, [this, row] {
      if (build_) build_->applyControllerModel(row);
    });
  }
  set->addSeparator()->setVisible(false);
  addItem(set, QStringLiteral("mnuAI"), 1048)->setVisible(false);

  // Compile
  QMenu* buildMenu = addMenu(nullptr, QStringLiteral("mnuBuild"), 1007);
  addItem(buildMenu, QStringLiteral("mnuMake"), 1049, QKeySequence(Qt::Key_F2));
  addItem(buildMenu, QStringLiteral("mnuDown"), 1050);
  addItem(buildMenu, QStringLiteral("mnuAllRun"), 1051, QKeySequence(Qt::Key_F9));
  buildMenu->addSeparator();
  addItem(buildMenu, QStringLiteral("mnuZero"), 1052);
  addItem(buildMenu, QStringLiteral("mnuDebug"), 1053, QKeySequence(Qt::Key_F11));

  // Controller
  QMenu* con = addMenu(nullptr, QStringLiteral("mnuController"), 1008);
  addItem(con, QStringLiteral("mnuConInfo"), 1054);
  con->addSeparator();
  addItem(con, QStringLiteral("mnuMotorControl"), 1055, QKeySequence(Qt::Key_F7));
  addItem(con, QStringLiteral("mnuMotorControlGantrel"), 1083, QKeySequence(Qt::CTRL | Qt::Key_F7));
  addItem(con, QStringLiteral("mnuCurrentLineControl"), 1056, QKeySequence(Qt::Key_F5));
  addItem(con, QStringLiteral("mnuCurrentGroupControl"), 1091, QKeySequence(Qt::Key_F6));
  addItem(con, QStringLiteral("mnuCurrentCapture"), 1093, QKeySequence(Qt::Key_F4));
  con->addSeparator();
  addItem(con, QStringLiteral("mnuMemClear"), 1057);
  addItem(con, QStringLiteral("mnuConRun"), 1058);
  addItem(con, QStringLiteral("mnuConStop"), 1059);
  addItem(con, QStringLiteral("mnuConReset"), 1060);

  // AddOn: hidden until an add-on is found.
  QMenu* addOn = addMenu(nullptr, QStringLiteral("mnuAddOn"), 1100);
  addOn->menuAction()->setVisible(false);
  for (int i = 0; i < kMaxAddOnItems; ++i) {
    // Places 0 to 8 get Shift+F1 to Shift+F9, and from 9 on Shift+F11, leaving out Shift+F10. For
    // i = 2 the sum is Key_F1 + 2, which is F3.
    const QKeySequence keys = i < 9 ? QKeySequence(Qt::SHIFT | Qt::Key(Qt::Key_F1 + i)) : QKeySequence(Qt::SHIFT | Qt::Key_F11);
    QAction* a = addItem(addOn, QStringLiteral("mnuAddOnProgram%1").arg(i), 0, keys);
    a->setVisible(i == 0);
    // The path is taken from the Tag at the click, where loadAddOns has put it. A place never
    // filled has no Tag, so StartAddOn gets an empty path and returns false.
    connect(a, &QAction::triggered, this, [this, a] { StartAddOn(programFolder_, a->property("Tag").toString()); });
  }

  // Tamba Studio: never shown.
  QMenu* tamba = addMenu(nullptr, QStringLiteral("mnuTambaStudio"), 1094);
  addItem(tamba, QStringLiteral("mnuStdioMaker"), 1095);
  tamba->addSeparator();
  tamba->menuAction()->setVisible(false);

  // Window
  QMenu* window = addMenu(nullptr, QStringLiteral("window"), 1009);
  connect(addItem(window, QStringLiteral("tilehor"), 1061), &QAction::triggered, this, [this] {
    arrangeMode = 0;
    arrange(1);
  });
  connect(addItem(window, QStringLiteral("tilever"), 1062), &QAction::triggered, this, [this] {
    arrangeMode = 0;
    arrange(2);
  });
  connect(addItem(window, QStringLiteral("cascade"), 1063), &QAction::triggered, this, [this] {
    arrangeMode = 0;
    arrange(0);
  });
  window->addSeparator();
  connect(addItem(window, QStringLiteral("closeall"), 1065), &QAction::triggered, this, [this] { CloseAllDocuments(); });
  window->addSeparator();
  QMenu* list = addMenu(window, QStringLiteral("wnlist"), 1066);
  // The list is made anew each time it opens, so it needs no upkeep when documents open, close or
  // change title. clear() also deletes the old actions, because the menu owns them, and their
  // connections go with them.
  connect(list, &QMenu::aboutToShow, this, [this, list] {
    list->clear();
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
      QAction* a = list->addAction(AsCaption(ShownTitle(w->windowTitle())));
      a->setCheckable(true);
      a->setChecked(w == mdi_->activeSubWindow());
      connect(a, &QAction::triggered, this, [this, w] { mdi_->setActiveSubWindow(w); });
    }
  });

  // Help
  QMenu* help = addMenu(nullptr, QStringLiteral("help"), 1010);
  connect(addItem(help, QStringLiteral("genhelp"), 1067, QKeySequence(Qt::Key_F1)), &QAction::triggered, this,
          [this] { helpCommand(); });
  addItem(help, QStringLiteral("mnuQXB1update"), 1084);
  help->addSeparator();
  connect(addItem(help, QStringLiteral("about"), 1068), &QAction::triggered, this, [this] { showAbout(); });
  QAction* lab = help->addAction(QStringLiteral("Lab"));
  lab->setObjectName(QStringLiteral("mnuLab"));
  lab->setVisible(false);

  // Special Function: revealed by the About box's access code.
  QMenu* special = addMenu(nullptr, QStringLiteral("mnuSpecial"), 1069);
  addItem(special, QStringLiteral("mnuViewObj"), 1070);
  addItem(special, QStringLiteral("mnuViewLineObj"), 1071);
  special->menuAction()->setVisible(false);

  // These items are spread over the Set, Compile, Controller, Help and special menus, so the loop
  // has to wait until all of them are built: menuItem returns null for a name that does not exist
  // yet.
  for (const char* k : kBuildItems) {
    QAction* a = menuItem(QLatin1String(k));
    connect(a, &QAction::triggered, this, [this, a] { buildCommand(a->objectName()); });
  }

  // The tab strip's pop-up menu (not in the menu bar).
  tabmenu_ = new QMenu(LoadText(1072), this);
  tabmenu_->setObjectName(QStringLiteral("tabmenu"));
  SetTag(tabmenu_, 1072);
  addItem(tabmenu_, QStringLiteral("close2"), 1073);
  tabmenu_->addSeparator();
  addItem(tabmenu_, QStringLiteral("save2"), 1074);
  addItem(tabmenu_, QStringLiteral("saveas2"), 1075);
  tabmenu_->addSeparator();
  addItem(tabmenu_, QStringLiteral("print2"), 1076);
  for (QAction* a : tabmenu_->actions()) {
    if (a->isSeparator()) continue;
    addAction(a);  // its keys (none) and lookup by name
    connect(a, &QAction::triggered, this, [this, a] {
      // The 2 keeps these names apart from those of the File menu, which the lookup by name needs.
      // The table leads back to the shared command: save2 sends save, while print2 stays print2,
      // the key that the toolbar's print button sends too.
      static const QHash<QString, QString> same = {{QStringLiteral("close2"), QStringLiteral("close")},
                                                   {QStringLiteral("save2"), QStringLiteral("save")},
                                                   {QStringLiteral("saveas2"), QStringLiteral("saveas")},
                                                   {QStringLiteral("print2"), QStringLiteral("print2")}};
      docCommand(same.value(a->objectName()));
    });
  }
}

QAction* FrmMain::addButton(QToolBar* bar, const QString& key, int tipId) {
  auto* a = bar->addAction(LoadText(tipId));
  a->setObjectName(key);
  a->setToolTip(QString::number(tipId));  // the localiser puts the text in
  // A button may carry the same object name as a menu item, such as save. The Key property tells
  // the two apart: menuItem skips actions that have it, and toolButton searches by it.
  a->setProperty("Key", key);
  connect(a, &QAction::triggered, this, [this, bar, key] {
    // The bar decides the route. Keys of tBar3_ reach the build host unchanged, so it gets compile
    // from the button where the menu item sends mnuMake.
    if (bar == tBar_) onFileToolbar(key);
    else if (bar == tbar2_) onEditToolbar(key);
    else buildCommand(key);
  });
  return a;
}

void FrmMain::addSeparator(QToolBar* bar) { bar->addSeparator(); }

void FrmMain::buildToolbars() {
  tBar_ = new QToolBar(this);
  tBar_->setObjectName(QStringLiteral("tBar"));
  tbar2_ = new QToolBar(this);
  tbar2_->setObjectName(QStringLiteral("tbar2"));
  tBar3_ = new QToolBar(this);
  tBar3_->setObjectName(QStringLiteral("tBar3"));
  for (QToolBar* b : {tBar_, tbar2_, tBar3_}) {
    b->setMovable(true);
    b->setFloatable(false);
    b->setIconSize(QSize(16, 16));
  }

  // A row with a null key stands for a separator; its other fields are not read.
  struct Button {
    const char* key;
    int tip;
    const char* theme;
    QStyle::StandardPixmap icon;
  };
  // start() hides the help button and the separator before it by position, 14 and 13 in this list
  // with separators counted. Adding or removing a row ahead of them shifts those numbers.
  const Button file[] = {{"new", 1011, "document-new", QStyle::SP_FileIcon},
                         {"open", 1012, "document-open", QStyle::SP_DialogOpenButton},
                         {"close", 1013, "document-close", QStyle::SP_DialogCloseButton},
                         {nullptr, 0, nullptr, QStyle::SP_CustomBase},
                         {"save", 1014, "document-save", QStyle::SP_DialogSaveButton},
                         {"saveall", 1016, "document-save-all", QStyle::SP_DriveFDIcon},
                         {"saveas", 1015, "document-save-as", QStyle::SP_DialogSaveButton},
                         {nullptr, 0, nullptr, QStyle::SP_CustomBase},
                         {"print", 1017, "document-print", QStyle::SP_ComputerIcon},
                         {nullptr, 0, nullptr, QStyle::SP_CustomBase},
                         {"tilehor", 1061, "view-split-top-bottom", QStyle::SP_TitleBarShadeButton},
                         {"tilever", 1062, "view-split-left-right", QStyle::SP_TitleBarUnshadeButton},
                         {"cascade", 1063, "window-duplicate", QStyle::SP_TitleBarNormalButton},
                         {nullptr, 0, nullptr, QStyle::SP_CustomBase},
                         {"help", 1067, "help-about", QStyle::SP_MessageBoxInformation}};
  const Button edit[] = {{"undo", 1021, "edit-undo", QStyle::SP_ArrowBack},
                         {"redo", 1022, "edit-redo", QStyle::SP_ArrowForward},
                         {nullptr, 0, nullptr, QStyle::SP_CustomBase},
                         {"cut", 1023, "edit-cut", QStyle::SP_DialogDiscardButton},
                         {"copy", 1024, "edit-copy", QStyle::SP_FileLinkIcon},
                         {"paste", 1025, "edit-paste", QStyle::SP_DialogApplyButton},
                         {"delete", 1026, "edit-delete", QStyle::SP_TrashIcon},
                         {nullptr, 0, nullptr, QStyle::SP_CustomBase},
                         {"find", 1031, "edit-find", QStyle::SP_FileDialogContentsView},
                         {"findnext", 1032, "go-down-search", QStyle::SP_ArrowDown},
                         {"findprev", 1033, "go-up-search", QStyle::SP_ArrowUp},
                         {nullptr, 0, nullptr, QStyle::SP_CustomBase},
                         {"tabl", 2002, "format-indent-more", QStyle::SP_MediaSeekForward},
                         {"tabr", 2003, "format-indent-less", QStyle::SP_MediaSeekBackward},
                         {nullptr, 0, nullptr, QStyle::SP_CustomBase},
                         {"cblock", 1027, "format-text-strikethrough", QStyle::SP_FileDialogDetailedView},
                         {"ublock", 1028, "format-text-direction-ltr", QStyle::SP_FileDialogListView},
                         {nullptr, 0, nullptr, QStyle::SP_CustomBase},
                         {"tbmark", 2004, "bookmark-new", QStyle::SP_DialogYesButton},
                         {"nbmark", 2005, "go-next", QStyle::SP_MediaSkipForward},
                         {"pbmark", 2006, "go-previous", QStyle::SP_MediaSkipBackward},
                         {"cbmark", 2007, "edit-clear", QStyle::SP_DialogResetButton}};
  const Button con[] = {{"compile", 1049, "run-build", QStyle::SP_BrowserReload},
                        {"download", 1050, "go-bottom", QStyle::SP_ArrowDown},
                        {"runall", 1051, "media-playback-start", QStyle::SP_MediaPlay},
                        {nullptr, 0, nullptr, QStyle::SP_CustomBase},
                        {"coninfo", 1054, "dialog-information", QStyle::SP_MessageBoxInformation},
                        {"motor", 1055, "preferences-system", QStyle::SP_DesktopIcon},
                        {"linecontrol", 1056, "go-jump", QStyle::SP_CommandLink},
                        {nullptr, 0, nullptr, QStyle::SP_CustomBase},
                        {"memclear", 1057, "edit-clear-all", QStyle::SP_TrashIcon},
                        {"reset", 1060, "view-refresh", QStyle::SP_BrowserReload},
                        {"run", 1058, "media-playback-start", QStyle::SP_MediaPlay},
                        {"stop", 1059, "media-playback-stop", QStyle::SP_MediaStop},
                        {nullptr, 0, nullptr, QStyle::SP_CustomBase},
                        {"gantrel", 7000, "applications-science", QStyle::SP_ComputerIcon}};
  auto fill = [this](QToolBar* bar, const Button* b, int n) {
    for (int i = 0; i < n; ++i) {
      if (!b[i].key) {
        addSeparator(bar);
        continue;
      }
      QAction* a = addButton(bar, QLatin1String(b[i].key), b[i].tip);
      a->setIcon(StdIcon(this, b[i].key, b[i].theme, b[i].icon));
    }
  };
  fill(tBar_, file, int(std::size(file)));
  fill(tbar2_, edit, int(std::size(edit)));
  fill(tBar3_, con, int(std::size(con)));

  addToolBar(Qt::TopToolBarArea, tBar_);
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, tbar2_);
  addToolBar(Qt::TopToolBarArea, tBar3_);
}

void FrmMain::buildLayout() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mdi_ = new QMdiArea(central);
  mdi_->setObjectName(QStringLiteral("mdi"));
  mdi_->setBackground(palette().brush(QPalette::Dark));
  layout->addWidget(mdi_, 1);

  picBottom_ = new QWidget(central);
  picBottom_->setObjectName(QStringLiteral("picBottom"));
  auto* bottom = new QVBoxLayout(picBottom_);
  bottom->setContentsMargins(0, 0, 0, 0);
  tb_ = new QTabBar(picBottom_);
  tb_->setObjectName(QStringLiteral("tb"));
  tb_->setShape(QTabBar::RoundedSouth);
  tb_->setExpanding(false);
  tb_->setDrawBase(false);
  tb_->installEventFilter(this);
  bottom->addWidget(tb_);
  picBottom_->setFixedHeight(375 / kTwips + 2);
  layout->addWidget(picBottom_);
  setCentralWidget(central);

  fDock_ = new QDockWidget(LoadText(3111), this);
  fDock_->setObjectName(QStringLiteral("frmNav"));
  SetTag(fDock_, 3111);
  fDock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
  fDock_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  fDock_->installEventFilter(this);
  addDockWidget(Qt::LeftDockWidgetArea, fDock_);
  connect(fDock_, &QDockWidget::topLevelChanged, this, [this](bool floating) {
    navDocked = !floating;
    if (!floating) fitAssistPane();
    if (docs_) docs_->navigatorDockChanged(!floating);
  });
  connect(fDock_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    // The pane also becomes invisible when the window is minimised, hidden or closing. Those cases
    // must not clear the quicknav mark, because saveAppSettings stores it as the user's choice.
    if (isVisible() && !isMinimized() && !appClosing) menuItem(QStringLiteral("quicknav"))->setChecked(visible);
  });
  navDocked = true;

  statusPanels_ = new StatusPanels(statusBar());
}

void FrmMain::setInsertMode(bool inserting) { statusPanels_->setInsertMode(inserting); }

// ---------------------------------------------------------------- lookup

QAction* FrmMain::menuItem(const QString& name) const {
  // A cached action counts only while it still exists and still has the name asked for; otherwise
  // the search below finds and stores it afresh. findChildren walks the whole object tree, which
  // the cache saves on repeated calls.
  if (const auto it = menuItems_.constFind(name); it != menuItems_.constEnd()) {
    QAction* a = it->data();
    if (a && a->objectName() == name) return a;
  }
  for (QAction* a : findChildren<QAction*>(name))
    if (!a->property("Key").isValid()) {
      menuItems_.insert(name, a);
      return a;
    }
  return nullptr;
}

QMenu* FrmMain::menu(const QString& name) const {
  if (name == QLatin1String("tabmenu")) return tabmenu_;
  return findChild<QMenu*>(name);
}

QToolBar* FrmMain::toolbar(const QString& name) const {
  if (name == QLatin1String("tBar")) return tBar_;
  if (name == QLatin1String("tbar2")) return tbar2_;
  if (name == QLatin1String("tBar3")) return tBar3_;
  return nullptr;
}

QAction* FrmMain::toolButton(const QString& bar, const QString& key) const {
  QToolBar* b = toolbar(bar);
  if (!b) return nullptr;
  // A button stays on its toolbar with its key for the window's life.
  const QString id = bar + QLatin1Char('/') + key;
  if (const auto it = toolButtons_.constFind(id); it != toolButtons_.constEnd() && *it) return *it;
  for (QAction* a : b->actions())
    if (a->property("Key").toString() == key) {
      toolButtons_.insert(id, a);
      return a;
    }
  return nullptr;
}

QLabel* FrmMain::statusPanel(int n) const { return statusPanels_->panel(n); }

int FrmMain::cmdLang() const { return basic_->cmdLang; }

void FrmMain::setAssistWidget(QWidget* navigator) { fDock_->setWidget(navigator); }

void FrmMain::fitAssistPane() {
  // The content's wish counts up to half the window; the stored width wins when it is larger. In a
  // window 1000 pixels wide with a content hint of 600, a stored 300 gives 500 and a stored 700
  // gives 700.
  const int content = std::min(fDock_->sizeHint().width(), width() / 2);
  resizeDocks({fDock_}, {std::max(navPaneLayout.Width / kTwips, content)}, Qt::Horizontal);
}

// ---------------------------------------------------------------- hosts

void FrmMain::setDocumentHost(DocumentHost* host) {
  docs_ = host;
  updateDocCommandStates();
}

void FrmMain::setLinkHost(LinkHost* host) { linkHost_ = host; }

void FrmMain::setBuildHost(BuildHost* host) {
  build_ = host;
  updateDocCommandStates();
}

void FrmMain::setDocumentCommandsEnabled(bool enabled) {
  docCommandsEnabled_ = enabled;
  updateDocCommandStates();
}

void FrmMain::updateDocCommandStates() {
  // Three conditions are kept apart: a document host is enough for new, open, editor and the
  // recent files; the other document items also need docCommandsEnabled_; the build items, the
  // models and tBar3_ depend only on the build host. Because disabled actions ignore their
  // shortcuts, this switches the keys as well.
  const bool docs = docs_ != nullptr;
  const bool active = docs && docCommandsEnabled_;
  for (const char* k : kDocItems)
    if (QAction* a = menuItem(QLatin1String(k))) a->setEnabled(active);
  for (const char* k : kDocFileButtons)
    if (QAction* a = toolButton(QStringLiteral("tBar"), QLatin1String(k))) a->setEnabled(active);
  for (QAction* a : tbar2_->actions()) a->setEnabled(active);
  for (const char* k : {"new", "open", "editor"}) menuItem(QLatin1String(k))->setEnabled(docs);
  menu(QStringLiteral("mnuRecent"))->menuAction()->setEnabled(docs);
  toolButton(QStringLiteral("tBar"), QStringLiteral("new"))->setEnabled(docs);
  toolButton(QStringLiteral("tBar"), QStringLiteral("open"))->setEnabled(docs);

  const bool build = build_ != nullptr;
  for (const char* k : kBuildItems) menuItem(QLatin1String(k))->setEnabled(build);
  for (const ModelItem& m : kModels) menuItem(QLatin1String(m.name))->setEnabled(build);
  for (QAction* a : tBar3_->actions()) a->setEnabled(build);
}

void FrmMain::setUndoRedoEnabled(bool canUndo, bool canRedo) {
  // Touches only the toolbar buttons, not the menu items. A later updateDocCommandStates sets both
  // buttons again, so this call has to come after a change of the document state.
  toolButton(QStringLiteral("tbar2"), QStringLiteral("undo"))->setEnabled(canUndo);
  toolButton(QStringLiteral("tbar2"), QStringLiteral("redo"))->setEnabled(canRedo);
}

// ---------------------------------------------------------------- start-up

bool FrmMain::start() {
  // A second call does nothing and reports success. The flag is set before the work, so a call
  // that comes in while a step below runs the event loop returns at once instead of starting over.
  if (started_) return true;
  started_ = true;

  // 1. The settings path.
  programFolder_ = QString::fromStdString(ProgramFolder());
  settingsPath_ = QString::fromStdString(AddBackslash(ProgramFolder()) + "kvx2.ini");
  updateSettings = LoadUpdateSettings(programFolder_);

  // 2. The update information (no address: no fetch).
  updateInfoText.clear();
  if (!updateSettings.updateBaseAddress.trimmed().isEmpty()) {
    // Here updateInfoPath is the remote address; showUpdateNoticeIfNew later gives it the path of
    // a file in the program folder.
    updateInfoPath = updateSettings.updateBaseAddress.trimmed() + LoadText(3);
    if (fetchUpdate) updateInfoText = fetchUpdate(updateInfoPath);
  }

  // 3. First start: the wizard writes a complete settings file. Only a file that is truly
  // absent counts; when the test itself fails, the user's settings are left alone. A user who
  // closes the wizard ends the program: it comes again at the next start.
  if (SettingsFileAbsent(settingsPath_) && linkHost_ && !linkHost_->runFirstRunWizard(this, settingsPath_))
    return false;

  // 4. Help commands only when the help file of the UI language exists.
  const QString helpFile = QDir(programFolder_).filePath(LoadText(2));
  if (LoadText(2).isEmpty() || !QFileInfo(helpFile).isFile()) {
    menuItem(QStringLiteral("genhelp"))->setVisible(false);
    const QList<QAction*> buttons = tBar_->actions();
    // The buttons are taken by position with separators counted: 13 is the last separator and 14
    // the help button, the end of the fifteen rows buildToolbars puts on tBar_. The size test
    // keeps a shorter bar from being read past its end.
    if (buttons.size() >= 15) {
      buttons[13]->setVisible(false);
      buttons[14]->setVisible(false);
    }
  }

  // 5. The language code for the compiler control.
  if (const auto lang = IniInteger(LoadText(1).toStdString(), -32768, 32767)) basic_->cmdLang = int16_t(*lang);

  // 6.
  armDeltaStep = 3;
  // 7.
  LocaliseForm(this);
  // 8.
  initMainWindow();
  // 9.
  loadAddOns();
  // 10. The link with the port values and the interface read from the settings.
  initLink();
  // 11.
  arrangeMode = 2;
  // 12. The document tab strip's font.
  QFont font = tb_->font();
  if (!LoadText(20).isEmpty()) font.setFamily(LoadText(20));
  font.setPointSize(10);
  tb_->setFont(font);
  // 13. The controller model stored in the settings.
  applyControllerModel();
  // 14, 15.
  showUpdateNoticeIfNew();
  // Emitted once, after any update notice has been closed, since that dialog is modal; a start
  // that ended at the wizard does not get here.
  emit started();
  return true;
}

void FrmMain::initMainWindow() {
  // 1-2. The editor kit and the BASIC language.
  if (docs_) docs_->registerLanguage();
  // 3.
  loadAppSettings();
  // 4-7. The assist pane with the stored width, shown or hidden.
  fitAssistPane();
  // Setting the mark does not run the item's handler, so the pane has to be shown or hidden
  // separately to agree with it.
  menuItem(QStringLiteral("quicknav"))->setChecked(navPaneLayout.View);
  fDock_->setVisible(navPaneLayout.View);
  // 8. The tab strip starts empty.
  while (tb_->count() > 0) tb_->removeTab(0);
  // 9.
  loadViewOptions();
  // 10.
  openFilter = LoadText(3018);
  // 11-12.
  if (docs_) {
    docs_->loadRecentFiles();
    docs_->freeEditorHotKeys();
  }
  // 13. The command line: one path, taken whole. A name that is not UTF-8 is named and not
  // opened: the windows take only UTF-8 file names, and no other name reaches that file. As
  // for any name that does not open, no new document is made in its place.
  if (docs_) {
    // Only an empty command line gives no path and leads to a new document. One quote is taken off
    // each end, so "/p/a b.bas" in quotes opens as /p/a b.bas, blank included.
    const std::optional<QString> path = CommandLinePath(commandLine_.text);
    if (path && !commandLine_.utf8) {
      // The path shown here is for reading only: CommandLineText has written the bytes outside
      // ASCII, in a part that is not UTF-8, as \xNN, so a byte E9 appears as \xE9.
      Messages().message(this, LoadText(4012) + *path + QLatin1Char('\n') + LoadText(3030),
                         MessageService::Buttons::Ok, MessageService::Icon::Warning, LoadText(3031));
    } else if (path) {
      docs_->openDocument(*path);
    } else {
      docs_->newDocument();
    }
  }
  // 14.
  closeCancelled = false;
}

void FrmMain::loadAddOns() {
  QMenu* addOn = menu(QStringLiteral("mnuAddOn"));
  const std::vector<AddOnItem> items = ScanAddOns(programFolder_, cmdLang());
  // ScanAddOns returns at most kMaxAddOnItems entries and buildMenus makes exactly that many
  // places, so each lookup finds its item. With no add-on the loop does not run and the menu stays
  // hidden.
  for (size_t i = 0; i < items.size(); ++i) {
    QAction* a = menuItem(QStringLiteral("mnuAddOnProgram%1").arg(i));
    addOn->menuAction()->setVisible(true);
    a->setVisible(true);
    a->setText(items[i].caption);
    a->setProperty("Tag", items[i].programPath);
  }
  RemoveComDat(programFolder_);
}

void FrmMain::initLink() {
  const AppSettings& s = appSettings;
  // The port values and the profile are handed over before InitLink, so the link comes up with the
  // stored ones.
  linkui::ApplyPortSettings(s, *link_io_);
  link_io_->SetProfile({s.Controller.ConType, s.Controller.ConID, s.Controller.Interface});
  link_io_->InitLink();
}

void FrmMain::applyControllerModel() {
  const int stored = appSettings.Controller.ConType;
  // A stored number outside the table, say 12, becomes 3, mnuQXB1S; 0 to 9 are taken as they are,
  // so model is a valid index into kModels.
  const int model = stored >= 0 && stored <= 9 ? stored : 3;
  if (build_) {
    build_->applyControllerModel(model);
    return;
  }
  // Has to run after initLink, which sets the profile from the unchecked stored type; this
  // replaces it with the profile of the model just chosen.
  link_io_->SetProfile(link::ProfileForConType(model));
  for (int row = 0; row < 10; ++row) menuItem(QLatin1String(kModels[row].name))->setChecked(row == model);
}

void FrmMain::showUpdateNoticeIfNew() {
  if (updateInfoText.isEmpty()) return;
  updateInfoPath = QDir(programFolder_).filePath(LoadText(3));
  if (LoadText(3).isEmpty() || !IsUpdateTextNew(updateInfoText, updateInfoPath)) return;
  FrmWebInfo notice(this, updateInfoText, updateInfoPath, updateSettings.productWebAddress);
  notice.exec();
}

// ---------------------------------------------------------------- settings

void FrmMain::loadAppSettings() {
  LoadAppSettings(appSettings, settingsPath_.toStdString());
  // The settings hold twips; they are rounded to whole pixels, and a width or height of 0 becomes
  // 1.
  const AppSettings& s = appSettings;
  // The frame's place and the client area's size, fitted into the screen it lands on.
  PlaceWindow(this, QPoint(int(std::lround(s.Left / kTwips)), int(std::lround(s.Top / kTwips))),
              QSize(std::max(1, int(std::lround(s.Width / kTwips))), std::max(1, int(std::lround(s.Height / kTwips)))));
  // The normal place is set first, so that a maximised or minimised window has it to go back to. 1
  // means minimised, 2 maximised; other values leave a normal window.
  if (s.WindowState == 1) setWindowState(Qt::WindowMinimized);
  else if (s.WindowState == 2) setWindowState(Qt::WindowMaximized);
  tBar_->setVisible(s.ToolbarVisible);
  menuItem(QStringLiteral("toolbar"))->setChecked(s.ToolbarVisible);
  statusBar()->setVisible(s.StatusbarVisible);
  ChangeToJobDir(s.JobDir);
  menuItem(QStringLiteral("mnuTip"))->setChecked(s.SyntaxTip);
  menuItem(QStringLiteral("mnuAllFileList"))->setChecked(s.AllFileList);
}

void FrmMain::saveAppSettings() {
  AppSettings& s = appSettings;
  const Qt::WindowStates st = windowState();
  // Minimised is tested first: a maximised window that is then minimised carries both flags and is
  // stored as 1.
  s.WindowState = st.testFlag(Qt::WindowMinimized) ? 1 : st.testFlag(Qt::WindowMaximized) ? 2 : 0;
  const WindowPlace normal = RememberedPlace(this);
  s.Left = float(normal.pos.x() * kTwips);
  s.Top = float(normal.pos.y() * kTwips);
  s.Width = float(normal.size.width() * kTwips);
  s.Height = float(normal.size.height() * kTwips);
  s.ToolbarVisible = menuItem(QStringLiteral("toolbar"))->isChecked();
  // isHidden tells whether the bar itself was hidden. isVisible would also be false while the main
  // window is not shown, and closing could then store the wrong value.
  s.StatusbarVisible = !statusBar()->isHidden();
  if (docs_) {
    const QString folder = docs_->navigatorFolder();
    if (!folder.isEmpty()) s.JobDir = folder.toStdString();
  }
  s.SyntaxTip = menuItem(QStringLiteral("mnuTip"))->isChecked();
  s.AllFileList = menuItem(QStringLiteral("mnuAllFileList"))->isChecked();
  s.Nav.View = menuItem(QStringLiteral("quicknav"))->isChecked();
  SaveAppSettings(s, settingsPath_.toStdString());
}

void FrmMain::loadViewOptions() {
  ViewOptions v;
  LoadViewOptions(v, settingsPath_.toStdString());
  showWhiteSpace = v.ShowWhiteSpace;
  menuItem(QStringLiteral("whitespace"))->setChecked(showWhiteSpace);
  highlightLine = v.HighlightLine;
  menuItem(QStringLiteral("hlline"))->setChecked(highlightLine);
}

void FrmMain::saveViewOptions() {
  if (!SettingsFileUsable(settingsPath_)) return;
  SaveViewOptions({menuItem(QStringLiteral("whitespace"))->isChecked(), menuItem(QStringLiteral("hlline"))->isChecked()},
                  settingsPath_.toStdString());
}

// ---------------------------------------------------------------- shutdown

bool FrmMain::CloseAllDocuments() {
  // Cleared first, so that a refusal from an earlier attempt does not count in this one. Without a
  // document host there is nothing to close and the call succeeds.
  closeCancelled = false;
  if (!docs_) return true;
  // A syntax tip open in an editor is put away while the window still repaints: the save
  // questions come over a window that does not.
  for (QWidget* tip : findChildren<QWidget*>(QStringLiteral("syntaxTip"))) {
    if (!tip->isVisible()) continue;
    tip->hide();
    if (QWidget* under = tip->parentWidget()) under->repaint(tip->geometry());
  }
  setUpdatesEnabled(false);
  // Ends at the first document that refuses to close; those closed before it stay closed. The loop
  // is left with break, not return, because updates have to be switched on again below.
  for (int slot : docs_->openSlots()) {
    if (!docs_->closeDocument(slot)) {
      closeCancelled = true;
      break;
    }
  }
  setUpdatesEnabled(true);
  return !closeCancelled;
}

void FrmMain::closeEvent(QCloseEvent* event) {
  // Once unload() has run, later close requests pass straight through, and no question is asked
  // again.
  if (unloaded_) {
    event->accept();
    return;
  }
  // A close request that comes while the save questions wait (the close box, another
  // termination signal) belongs to this closing: the answers end it.
  closing_.Run(event, [&] {
    // QueryUnload.
    if (docs_) docs_->saveEditorSettings();
    CloseAllDocuments();
    // The result is read from the member and reset, so the next closing starts afresh. An ignored
    // event keeps the window open, and unload() is not reached.
    if (closeCancelled) {
      closeCancelled = false;
      event->ignore();
      return;
    }
    // The user has decided: a link operation the close came over (a download, a command
    // waiting for the controller) is given up, its port closed and its settings put back
    // before they are stored, and nothing of it waits any longer.
    link_io_->AbandonRunning();
    unload();
    event->accept();
  });
}

void FrmMain::unload() {
  // Nothing is stored for a window that never started, since its values were not read from the
  // settings. The second flag makes the work happen once; it is set before other windows are
  // closed, whose handlers could lead back here.
  if (!started_ || unloaded_) return;
  unloaded_ = true;
  // The windows the main window owns (servo and zero-point windows, the please-wait
  // window) close first; their closing may keep values in the settings.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // A floating pane and a pop-up menu can be windows and direct children as well, but they
    // belong to the main window's own layout and are left alone.
    if (!w->isWindow() || !w->isVisible() || qobject_cast<QDockWidget*>(w) || qobject_cast<QMenu*>(w)) continue;
    w->close();
  }
  // The navigator's layout.
  if (fDock_->widget() || fDock_->isVisible()) {
    // The width is kept in twips in 16 bits; a product above 32767 is held at that value, as it
    // would not fit. A width of 0 keeps the old value.
    if (fDock_->width() > 0) navPaneLayout.Width = int16_t(std::min(32767, fDock_->width() * kTwips));
  }
  if (docs_) {
    const DocumentHost::NavigatorLayout l = docs_->navigatorLayout();
    auto keep = [](int16_t& field, int v) {
      // A negative number from the host leaves the field as it was: -1 changes nothing, 200 is
      // stored as 200, and 40000 as 32767.
      if (v >= 0) field = int16_t(std::min(32767, v));
    };
    keep(navPaneLayout.Vert, l.vert);
    keep(navPaneLayout.FileWidth, l.fileWidth);
    keep(navPaneLayout.SizeWidth, l.sizeWidth);
    keep(navPaneLayout.DateWidth, l.dateWidth);
    keep(navPaneLayout.LabelWidth, l.labelWidth);
    keep(navPaneLayout.LineWidth, l.lineWidth);
  }
  // From now on the resize and visibility handlers of the pane do nothing, so tearing down the
  // layout cannot change the width or the mark that is about to be saved.
  appClosing = true;
  // The values the link kept during the run.
  linkui::StorePortSettings(*link_io_, appSettings);
  // Copied back before saveAppSettings writes appSettings; a model or interface chosen during the
  // run would otherwise be lost.
  appSettings.Controller = {link_io_->Profile.ConType, link_io_->Profile.ConID, link_io_->Profile.Interface};
  // A settings file that is there but cannot be read is left as it is.
  if (SettingsFileUsable(settingsPath_)) {
    saveAppSettings();
    saveViewOptions();
  }
  // The ports close after their settings have been read, and also when the settings file could not
  // be used; the signal comes last of all.
  link_io_->ClosePorts();
  emit unloaded();
}

// ---------------------------------------------------------------- commands

void FrmMain::docCommand(const QString& key) {
  // The tests stand here and not in the callers, because the _Click methods get here without
  // passing a disabled menu item. Without an active document the key is dropped silently.
  if (!docs_ || key.isEmpty()) return;
  if (docs_->hasActiveDocument()) docs_->runCommand(key);
}

void FrmMain::buildCommand(const QString& key) {
  if (build_) build_->runCommand(key);
}

void FrmMain::openCommand() {
  if (!docs_) return;
  QString folder = docs_->navigatorFolder();
  if (folder.isEmpty()) folder = QDir::currentPath();
  const std::optional<QString> name =
      Messages().openFile(this, LoadText(1012), openFilter, folder, dialogFileName);
  if (!name) return;
  if (name->isEmpty()) return;
  dialogFileName = *name;
  docs_->openDocument(*name);
  docs_->addRecentFile(*name);
}

void FrmMain::helpCommand() {
  QString file = QDir(programFolder_).filePath(LoadText(2));
  if (LoadText(2).isEmpty() || !QFileInfo(file).isFile()) file = QDir(programFolder_).filePath(QStringLiteral("kvx2.chm"));
  ShowHelp(file, QString());
}

void FrmMain::showAbout() {
  FrmAbout box(this, updateSettings.specialMenuCode);
  connect(&box, &FrmAbout::specialMenuRevealed, this,
          [this] { menu(QStringLiteral("mnuSpecial"))->menuAction()->setVisible(true); });
  box.exec();
}

void FrmMain::onFileToolbar(const QString& key) {
  if (key == QLatin1String("new")) {
    if (docs_) docs_->newDocument();
  } else if (key == QLatin1String("open")) {
    openCommand();
  } else if (key == QLatin1String("close") || key == QLatin1String("save") || key == QLatin1String("saveall") ||
             key == QLatin1String("saveas")) {
    docCommand(key);
  } else if (key == QLatin1String("print")) {
    // The button sends print2, the key of the tab menu's item, where the File menu sends prints.
    docCommand(QStringLiteral("print2"));
  } else if (key == QLatin1String("tilehor")) {
    arrange(1);
  } else if (key == QLatin1String("tilever")) {
    arrange(2);
  } else if (key == QLatin1String("cascade")) {
    arrange(0);
  } else if (key == QLatin1String("help")) {
    showAbout();
  } else if (key == QLatin1String("prop")) {
    docCommand(QStringLiteral("editor"));
  } else if (key == QLatin1String("reload")) {
    docCommand(key);
  }
}

void FrmMain::onEditToolbar(const QString& key) {
  static const QStringList known = {QStringLiteral("undo"),     QStringLiteral("redo"),    QStringLiteral("cut"),
                                    QStringLiteral("copy"),     QStringLiteral("paste"),   QStringLiteral("delete"),
                                    QStringLiteral("find"),     QStringLiteral("findnext"), QStringLiteral("findprev"),
                                    QStringLiteral("tabl"),     QStringLiteral("tabr"),    QStringLiteral("cblock"),
                                    QStringLiteral("ublock"),   QStringLiteral("tbmark"),  QStringLiteral("nbmark"),
                                    QStringLiteral("pbmark"),   QStringLiteral("cbmark")};
  // The prefix lets the document host tell a button from a menu item: the button sends tbar2.undo,
  // the menu undo. Keys not in the list are ignored.
  if (known.contains(key)) docCommand(QStringLiteral("tbar2.") + key);
}

void FrmMain::arrange(int mode) {
  const QList<QMdiSubWindow*> all = mdi_->subWindowList();
  // 0 cascades, 1 puts the windows one above the other, and any other value side by side.
  if (mode == 0) {
    mdi_->cascadeSubWindows();
    return;
  }
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : all)
    if (w->isVisible() && !w->isMinimized()) windows << w;
  if (windows.isEmpty()) return;
  const QRect area = mdi_->viewport()->rect();
  const int n = int(windows.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* w = windows[i];
    // A maximised window is made normal first, because the geometry set next is meant for a normal
    // one.
    w->showNormal();
    if (mode == 1) {  // tile horizontally: one above the other
      // Whole division leaves a remainder, which the last window takes. With a height of 500 and 3
      // windows, h is 166, the tops are 0, 166 and 332, and the last one is 168 high.
      const int h = area.height() / n;
      w->setGeometry(0, i * h, area.width(), i == n - 1 ? area.height() - i * h : h);
    } else {  // tile vertically: side by side
      const int wd = area.width() / n;
      w->setGeometry(i * wd, 0, i == n - 1 ? area.width() - i * wd : wd, area.height());
    }
  }
}

// These methods let other code give the menu's commands. They use the same functions as the menu
// items, so the same tests apply, and undo_Click sends undo without the toolbar's prefix.
void FrmMain::new_Click() {
  if (docs_) docs_->newDocument();
}
void FrmMain::open_Click() { openCommand(); }
void FrmMain::save_Click() { docCommand(QStringLiteral("save")); }
void FrmMain::saveas_Click() { docCommand(QStringLiteral("saveas")); }
void FrmMain::Prints_Click() { docCommand(QStringLiteral("prints")); }
void FrmMain::undo_Click() { docCommand(QStringLiteral("undo")); }
void FrmMain::redo_Click() { docCommand(QStringLiteral("redo")); }
void FrmMain::cut_Click() { docCommand(QStringLiteral("cut")); }
void FrmMain::copy_Click() { docCommand(QStringLiteral("copy")); }
void FrmMain::paste_Click() { docCommand(QStringLiteral("paste")); }
void FrmMain::selectall_Click() { docCommand(QStringLiteral("selectall")); }
void FrmMain::find_Click() { docCommand(QStringLiteral("find")); }
void FrmMain::findnext_Click() { docCommand(QStringLiteral("findnext")); }
void FrmMain::findprev_Click() { docCommand(QStringLiteral("findprev")); }
void FrmMain::mnuReplace_Click() { docCommand(QStringLiteral("mnuReplace")); }
void FrmMain::goto_Click() { docCommand(QStringLiteral("goto")); }
void FrmMain::genhelp_Click() { helpCommand(); }
void FrmMain::mnuMake_Click() { buildCommand(QStringLiteral("mnuMake")); }
void FrmMain::mnuCurrentCapture_Click() { buildCommand(QStringLiteral("mnuCurrentCapture")); }

// ---------------------------------------------------------------- tab strip

void FrmMain::addDocumentTab(int slot, const QString& caption) {
  const int i = tb_->addTab(tabIcon(false), AsCaption(caption));
  // The tab is tied to its document by this key, not by its caption or its position, which changes
  // when an earlier tab is removed. Slot 7 gets key7.
  tb_->setTabData(i, QStringLiteral("key%1").arg(slot));
}

// For key12 this cuts off three characters and returns 12. An index outside the strip, such as -1
// for no current tab, gives 0, which onTabPressed takes as no document.
int FrmMain::documentTabSlot(int index) const {
  // The key is "key" followed by the slot number.
  return index >= 0 && index < tb_->count() ? tb_->tabData(index).toString().mid(3).toInt() : 0;
}

// Compares whole keys, so slot 1 does not match key12. Returns -1 for a slot without a tab, and
// the callers then do nothing.
static int TabIndexOf(QTabBar* tb, int slot) {
  for (int i = 0; i < tb->count(); ++i)
    if (tb->tabData(i).toString() == QStringLiteral("key%1").arg(slot)) return i;
  return -1;
}

void FrmMain::setDocumentTabCaption(int slot, const QString& caption) {
  if (int i = TabIndexOf(tb_, slot); i >= 0) tb_->setTabText(i, AsCaption(caption));
}

void FrmMain::setDocumentTabChanged(int slot, bool changed) {
  if (int i = TabIndexOf(tb_, slot); i >= 0)
    tb_->setTabIcon(i, tabIcon(changed));
}

QIcon FrmMain::tabIcon(bool changed) const {
  QIcon& icon = tabIcons_[changed ? 1 : 0];
  if (icon.isNull()) icon = style()->standardIcon(changed ? QStyle::SP_DialogSaveButton : QStyle::SP_FileIcon);
  return icon;
}

void FrmMain::removeDocumentTab(int slot) {
  if (int i = TabIndexOf(tb_, slot); i >= 0) tb_->removeTab(i);
}

void FrmMain::selectDocumentTab(int slot) {
  if (int i = TabIndexOf(tb_, slot); i >= 0) {
    // Keeps the tab strip from emitting currentChanged for a selection that the program makes, not
    // the user.
    const QSignalBlocker block(tb_);
    tb_->setCurrentIndex(i);
  }
}

void FrmMain::onTabPressed(bool popup) {
  const int slot = documentTabSlot(tb_->currentIndex());
  if (docs_ && slot > 0) docs_->activateDocument(slot);
  // The navigator is reset only for a plain click. In the pop-up case the document has been
  // activated before tabmenu_ opens at the mouse, so the menu's commands act on that document.
  if (docs_ && !popup) docs_->resetNavigator();
  if (popup) tabmenu_->popup(QCursor::pos());
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tb_) {
    if (event->type() == QEvent::MouseButtonPress) {
      // A filter sees the event before the tab strip does. The queued call runs from the event
      // loop afterwards, when the strip has already changed its current tab.
      QMetaObject::invokeMethod(this, [this] { onTabPressed(false); }, Qt::QueuedConnection);
    } else if (event->type() == QEvent::MouseButtonRelease) {
      // The button is read now, because the event may no longer exist when the queued call runs. A
      // right click thus gives onTabPressed(false) on the press and onTabPressed(true) on the
      // release.
      const bool right = static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
      QMetaObject::invokeMethod(this, [this, right] { onTabPressed(right); }, Qt::QueuedConnection);
    }
  } else if (watched == fDock_ && event->type() == QEvent::Resize && started_ && !appClosing) {
    // Follows the pane's width during the run; resizes before start() and during closing are not
    // noted.
    navPaneLayout.Width = int16_t(std::min(32767, fDock_->width() * kTwips));
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- files dropped

static QStringList DroppedFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  // Web addresses are skipped. A folder has a local URL too and is passed on like a file.
  for (const QUrl& u : data->urls())
    if (u.isLocalFile()) files << u.toLocalFile();
  return files;
}

void FrmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
  else event->ignore();
}

void FrmMain::dragMoveEvent(QDragMoveEvent* event) {
  if (!DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
  else event->ignore();
}

void FrmMain::dropEvent(QDropEvent* event) {
  const QStringList files = DroppedFiles(event->mimeData());
  if (files.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  if (!docs_) return;
  for (const QString& f : files) docs_->openDocument(f);
}

// ---------------------------------------------------------------- public methods

void FrmMain::AddText(const QString& text) {
  if (docs_) docs_->addText(text);
}

void FrmMain::MessageBox(const QString& text, int style, const QString& title) {
  using B = MessageService::Buttons;
  using I = MessageService::Icon;
  B buttons = B::Ok;
  // style is a sum: the lowest three bits choose the buttons and bits 4 to 6 the icon. 36 is 32 +
  // 4, so 36 & 7 = 4 gives YesNo and 36 & 0x70 = 32 gives Question.
  switch (style & 0x7) {
    case 1: buttons = B::OkCancel; break;
    case 2: buttons = B::AbortRetryIgnore; break;
    case 3: buttons = B::YesNoCancel; break;
    case 4: buttons = B::YesNo; break;
    case 5: buttons = B::RetryCancel; break;
    default: break;
  }
  I icon = I::None;
  switch (style & 0x70) {
    case 16: icon = I::Critical; break;
    case 32: icon = I::Question; break;
    case 48: icon = I::Warning; break;
    case 64: icon = I::Information; break;
    default: break;
  }
  Messages().message(this, text, buttons, icon, title);
}

}  // namespace velbric
