/*
 * Runs the layout editor: controls are built in pixels, localised, then filled from the default
 * robot and any saved setting. def_ holds the motors' places and properties, while pictureName_
 * holds the background names until a save copies them into the definition. motorBoxClicked and
 * applyRobotLayout keep def_, the check boxes and the icons in step. Icon mouse events arrive in
 * FrmMain, which drags an outline and writes the place back on release. A picture change sizes its
 * PictureArea first, because fitWindowToPictures measures those areas. changed_ gathers unsaved
 * edits and decides whether closing asks.
 */
#include "velbric/maker/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "controls.h"
#include "velbric/icons.h"
#include "velbric/localise.h"
#include "velbric/maker/frmLoadPicture.h"
#include "velbric/messages.h"
#include "velbric/paths.h"
#include "velbric/scrolled_content.h"
#include "velbric/text.h"

// The icon pictures are compiled into the library; a static library registers them itself.
static void InitMakerPictures() { Q_INIT_RESOURCE(maker_pictures); }

namespace velbric::maker {
namespace {

// String ids of the window.
enum : int {
  // These four ids and kStrOther fill cmbMotorGroup_ in the constructor. A motor's stored group is
  // its row in that list, not the id.
  kStrLeftLeg = 7008,
  kStrLeftArm = 7006,
  kStrRightArm = 7005,
  kStrRightLeg = 7007,
  kStrNew = 8000,
  kStrLoad = 8001,
  kStrSave = 8002,
  kStrUse = 8003,
  // The picture dialog uses the same string id for its caption, so a new text shows in both
  // places.
  kStrLoadPic = 8004,
  kStrClearPic = 8005,
  kStrMotorUse = 8006,
  kStrMotorFrame = 8007,
  kStrMotorNumber = 8008,
  kStrMotorPosition = 8009,
  kStrSymmetric = 8010,
  kStrChange = 8011,
  kStrPage0 = 8012,
  kStrPage1 = 8013,
  kStrAskNew = 8014,
  kStrAskClear = 8015,
  kStrOther = 8016,
  kStrAskSaveChanges = 8019,
  kStrSaveFailed = 8020,
};

constexpr const char* kCaption = "Forvex v2.72";
// Pixels kept free in three places that must agree: the margin given to ScrolledContent, the
// content size in setClientSize and the bar's geometry in resizeEvent.
constexpr int kStatusBarHeight = 20;

QPixmap LoadIconPicture(const char* name) {
  // A function's static is initialised once, so the resources are registered before the first
  // picture is read and not again for later ones.
  static const bool registered = (InitMakerPictures(), true);
  (void)registered;
  return QPixmap(QStringLiteral(":/velbric/maker/") + QLatin1String(name));
}

// A check box whose caption wraps onto a second line when the box is too narrow for it.
class WrapCheckBox : public QCheckBox {
 public:
  explicit WrapCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {
    setProperty("wordWrap", true);  // what it does, for whoever looks at its caption
  }

 protected:
  // Paints the box and the caption separately, since QCheckBox draws its caption without wrapping.
  // Qt::TextWordWrap breaks the text within the width left beside the indicator.
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
    QStyleOptionButton box = opt;
    // Centres the indicator on the widget's height: one of 14 pixels in a box 34 high starts at
    // (34 - 14) / 2 = 10.
    box.rect = QRect(indicator.left(), (height() - indicator.height()) / 2, indicator.width(), indicator.height());
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1: an indicator over
    // pixels 0 to 13 with a spacing of 6 puts the text at 20.
    const int textLeft = indicator.right() + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, this) + 1;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(QRect(textLeft, 0, width() - textLeft, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
    if (hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = QRect(textLeft - 1, 1, width() - textLeft, height() - 2);
      painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
  }
  // The full widget takes clicks, so the second caption line toggles the box as well.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace

// --- PictureArea ---------------------------------------------------------------------------

PictureArea::PictureArea(QWidget* parent) : QWidget(parent) {}

// Callers fit the window after this call, once the area has its new size. update() is needed for a
// new picture of the same size, where the resize changes nothing.
void PictureArea::setPicture(const QPixmap& picture) {
  picture_ = picture;
  resize(picture.size());
  update();
}

void PictureArea::clearPicture(QSize size) {
  picture_ = QPixmap();
  resize(size);
  update();
}

void PictureArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  if (!picture_.isNull()) painter.drawPixmap(0, 0, picture_);
}

// --- Outline -------------------------------------------------------------------------------

Outline::Outline(QWidget* parent) : QWidget(parent) {
  // The outline lies above the icons; without this it would take the press meant for the icon
  // under it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
}

// The fraction stays in pos_ because the next drag step starts from at(). Starting from the
// rounded position, ten steps of 0.4 pixel would move nothing instead of 4 pixels.
void Outline::place(OutlinePos p) {
  pos_ = p;
  move(static_cast<int>(std::lround(p.left)), static_cast<int>(std::lround(p.top)));
}

void Outline::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(Qt::red, 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  // A pen 4 wide reaches 2 pixels to each side of its line, so the inset of 2 puts the stroke
  // along the widget's edge. A line on the edge itself would lose its outer half.
  painter.drawRect(QRectF(2, 2, width() - 4, height() - 4));
}

// --- MotorIcon -----------------------------------------------------------------------------

MotorIcon::MotorIcon(FrmMain* owner, int page, int motor, QWidget* parent)
    : QLabel(parent), owner_(owner), page_(page), motor_(motor) {
  setObjectName(QStringLiteral("%1_p%2").arg(page == 0 ? "servo" : "zero").arg(motor));
  setFixedSize(kIconSize[page].width, kIconSize[page].height);
  number_ = new QLabel(QString::number(motor), this);
  number_->setObjectName(QStringLiteral("%1label%2").arg(page == 0 ? "servo" : "zero").arg(motor));
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(9.75);
  number_->setFont(font);
  // Lets a press on the number reach the icon, with the position in the icon's own pixels.
  number_->setAttribute(Qt::WA_TransparentForMouseEvents);
  number_->setAttribute(Qt::WA_TranslucentBackground);
  number_->setStyleSheet(QStringLiteral("background: transparent; color: black;"));
  if (page == 0) {
    number_->setGeometry(6, 0, 40, height());
    number_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  } else {
    number_->setGeometry(0, 0, width(), height());
    number_->setAlignment(Qt::AlignCenter);
  }
  // Hidden explicitly, so that showing the parent area does not show the icons of unused motors.
  hide();
}

// Qt sends the moves and the release to the icon that took the press, even outside it, so one drag
// keeps the same page and motor.
void MotorIcon::mousePressEvent(QMouseEvent* e) {
  owner_->iconMouseDown(page_, motor_, e->button(), e->position().x(), e->position().y());
}

void MotorIcon::mouseMoveEvent(QMouseEvent* e) {
  owner_->iconMouseMove(page_, motor_, e->buttons(), e->position().x(), e->position().y());
}

void MotorIcon::mouseReleaseEvent(QMouseEvent* e) {
  owner_->iconMouseUp(page_, motor_, e->button(), e->position().x(), e->position().y());
}

// --- FrmMain -------------------------------------------------------------------------------

FrmMain::FrmMain(QWidget* parent) : QWidget(parent) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setObjectName(QStringLiteral("frmMain"));
  setWindowIcon(ProjectIcon(QStringLiteral("Forvex")));  // its dialogs show it too
  buildControls();

  // Start-up.
  LocaliseForm(this);
  // Must follow LocaliseForm, as it measures the label texts.
  fitMotorFrameColumns();
  currentPage_ = 0;
  selectedMotor_ = -1;
  def_ = humanoid::DefaultRobot();
  // The check boxes start unticked and the icons hidden, so this brings up just the motors the
  // default robot uses.
  applyRobotLayout();
  for (int page = 0; page < kPageCount; ++page) {
    const IconSize o = OutlineSize(page);
    s_[page]->resize(o.width, o.height);
  }
  pictureName_ = {kNoPicture, kNoPicture};
  // This order gives MotorGroup its meaning: row 0 is kStrLeftLeg, row 4 is kStrOther. Reordering
  // it would change the group shown for definitions already saved.
  for (int id : {kStrLeftLeg, kStrLeftArm, kStrRightArm, kStrRightLeg, kStrOther})
    cmbMotorGroup_->addItem(LoadText(id));
  rtab_->setTabText(0, LoadText(kStrPage0));
  rtab_->setTabText(1, LoadText(kStrPage1));

  // The saved definition, so that a Save keeps what was saved before.
  loadRobotSetting();
  setChanged(false);

  // Centred on the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    move(avail.center() - QPoint(width() / 2, height() / 2));
    KeepWindowOnScreen(this);
  }
}

FrmMain::~FrmMain() = default;

// A twip is 1/1440 inch: 96 dpi gives 15 twips per pixel, 144 dpi gives 10. The fallback of 15
// avoids a division by zero here and keeps the result usable as a divisor.
double FrmMain::twipsPerPixelX() const {
  const double dpi = logicalDpiX();
  return dpi > 0 ? 1440.0 / dpi : 15.0;
}

double FrmMain::twipsPerPixelY() const {
  const double dpi = logicalDpiY();
  return dpi > 0 ? 1440.0 / dpi : 15.0;
}

QSize FrmMain::designedAreaSize(int page) const {
  return QSize(ToPx(kAreaWidthTwips, twipsPerPixelX()), ToPx(kAreaHeightTwips[page], twipsPerPixelY()));
}

void FrmMain::buildControls() {
  setWindowTitle(QString::fromLatin1(kCaption));
  // Every control but the status bar stands on the content, which scrolls where a background
  // picture makes the window larger than the screen; the status bar stays along the bottom.
  room_ = new ScrolledContent(this, QMargins(0, 0, 0, kStatusBarHeight));
  QWidget* content = room_->content();

  cmdNew_ = MakeControl<QPushButton>(content, "cmdNew", kStrNew, {8, 4, 161, 25});
  cmdLoad_ = MakeControl<QPushButton>(content, "cmdLoad", kStrLoad, {8, 32, 161, 25});
  cmdSave_ = MakeControl<QPushButton>(content, "cmdSave", kStrSave, {8, 60, 161, 25});
  line1_ = MakeControl<QFrame>(content, "Line1", 0, {8, 88, 160, 2});  // at 1320 twips, clear of Save
  line1_->setFrameShape(QFrame::HLine);
  line1_->setFrameShadow(QFrame::Sunken);
  chkUse_ = MakeControl<WrapCheckBox>(content, "chkUse", kStrUse, {12, 92, 168, 34});
  cmdLoadPic_ = MakeControl<QPushButton>(content, "cmdLoadPic", kStrLoadPic, {8, 128, 161, 25});
  cmdPicClear_ = MakeControl<QPushButton>(content, "cmdPicClear", kStrClearPic, {8, 156, 161, 25});

  frame1_ = MakeControl<QGroupBox>(content, "Frame1", kStrMotorUse, {8, 188, 169, 173});
  for (int i = 0; i < kMotorCount; ++i) {
    auto* box = new QCheckBox(QString::number(i), frame1_);
    box->setObjectName(QStringLiteral("chkM%1").arg(i));
    // Four boxes to a row: motor 5 stands in column 1, row 1, at x = 10 + 39 = 49 and y = 22 + 24
    // = 46.
    box->setGeometry(10 + (i % 4) * 39, 22 + (i / 4) * 24, 39, 22);
    chkM_[i] = box;
    // setChecked() does not emit clicked(), so applyRobotLayout has to call motorBoxClicked itself
    // after it sets a box.
    connect(box, &QCheckBox::clicked, this, [this, i] { motorBoxClicked(i); });
  }

  frameMotor_ = MakeControl<QGroupBox>(content, "frameMotor", kStrMotorFrame, {8, 368, 169, 145});
  {
    // The frame is narrow: its labels and lists use a smaller font so that they fit.
    QFont small = frameMotor_->font();
    small.setPointSizeF(std::min(small.pointSizeF(), 8.0));
    frameMotor_->setFont(small);
  }
  label1_ = MakeControl<QLabel>(frameMotor_, "Label1", kStrMotorNumber, {4, 22, 96, 22});
  label2_ = MakeControl<QLabel>(frameMotor_, "Label2", kStrMotorPosition, {4, 52, 96, 22});
  label3_ = MakeControl<QLabel>(frameMotor_, "Label3", kStrSymmetric, {4, 82, 96, 22});
  lblMotorNo_ = MakeControl<QLabel>(frameMotor_, "lblMotorNo", 0, {100, 22, 62, 22});
  lblMotorNo_->setFrameShape(QFrame::Box);
  cmbMotorGroup_ = MakeControl<QComboBox>(frameMotor_, "cmbMotorGroup", 0, {100, 52, 62, 22});
  cmbOppMotor_ = MakeControl<QComboBox>(frameMotor_, "cmbOppMotor", 0, {100, 82, 62, 22});
  // Row i is motor i, which lets changeValue store the row directly in MotorOpp.
  for (int i = 0; i < kMotorCount; ++i) cmbOppMotor_->addItem(QString::number(i));
  cmdChange_ = MakeControl<QPushButton>(frameMotor_, "cmdChange", kStrChange, {8, 112, 153, 25});
  frameMotor_->hide();

  rtab_ = MakeControl<QTabWidget>(content, "rtab", 0, {184, 8, kTabWidthPx, kTabHeightPx});
  for (int page = 0; page < kPageCount; ++page) {
    auto* tabPage = new QWidget;
    tabPage->setObjectName(QStringLiteral("page%1").arg(page));
    auto* area = new PictureArea(tabPage);
    area->setObjectName(QStringLiteral("p%1").arg(page));
    area->move(6, 4);
    // Until a picture is set or cleared, this size stands for the page in fitWindowToPictures.
    area->resize(designedAreaSize(page));
    p_[page] = area;
    normalPic_[page] = LoadIconPicture(page == 0 ? "servo_normal.bmp" : "zero_normal.bmp");
    selectedPic_[page] = LoadIconPicture(page == 0 ? "servo_selected.bmp" : "zero_selected.bmp");
    for (int i = 0; i < kMotorCount; ++i) {
      // The icons are children of the area, so their positions, and those stored in def_, count
      // from the picture's top left corner.
      auto* icon = new MotorIcon(this, page, i, area);
      icon->setPixmap(normalPic_[page]);
      icons_[page][i] = icon;
    }
    s_[page] = new Outline(area);
    s_[page]->setObjectName(QStringLiteral("s%1").arg(page));
    rtab_->addTab(tabPage, QString());
  }
  // The picture commands and New act on currentPage_, so it has to follow the tab shown.
  connect(rtab_, &QTabWidget::currentChanged, this, [this](int index) { currentPage_ = index; });

  sb_ = new QStatusBar(this);
  sb_->setObjectName(QStringLiteral("sb"));
  sb_->setSizeGripEnabled(false);

  connect(cmdNew_, &QPushButton::clicked, this, &FrmMain::newSetting);
  connect(cmdLoad_, &QPushButton::clicked, this, [this] { loadRobotSetting(); });
  connect(cmdSave_, &QPushButton::clicked, this, [this] { saveRobotSetting(); });
  connect(cmdLoadPic_, &QPushButton::clicked, this, &FrmMain::loadPicture);
  connect(cmdPicClear_, &QPushButton::clicked, this, &FrmMain::clearPicture);
  connect(cmdChange_, &QPushButton::clicked, this, &FrmMain::changeValue);
  // loadRobotSetting and newSetting set this box without a clicked() signal and decide about
  // changed_ themselves.
  connect(chkUse_, &QCheckBox::clicked, this, [this] { setChanged(true); });

  // The designed client area.
  setClientSize(kWindowWidthTwips, kWindowHeightTwips);
}

void FrmMain::fitMotorFrameColumns() {
  // The labels' column is as wide as the widest label of the language; the number and the two
  // lists take the rest of the frame.
  constexpr int kLeft = 4, kGap = 4, kRight = 6, kMinValueWidth = 62;
  int labels = 0;
  for (QLabel* label : {label1_, label2_, label3_})
    labels = std::max(labels, label->fontMetrics().horizontalAdvance(label->text()));
  // The cap keeps 62 pixels for the values. In the frame of 169, a widest label of 60 gives
  // min(68, 101) = 68 and values 95 wide; one of 120 gives min(128, 101) = 101, which leaves the
  // labels 97.
  const int valueLeft = std::min(kLeft + labels + kGap, frameMotor_->width() - kRight - kMinValueWidth);
  for (QLabel* label : {label1_, label2_, label3_})
    label->setGeometry(kLeft, label->y(), valueLeft - kLeft, label->height());
  for (QWidget* value : std::initializer_list<QWidget*>{lblMotorNo_, cmbMotorGroup_, cmbOppMotor_})
    value->setGeometry(valueLeft, value->y(), frameMotor_->width() - kRight - valueLeft, value->height());
}

void FrmMain::setClientSize(double outerWidthTwips, double outerHeightTwips) {
  // The content is the client area less the status bar.
  const QSize client = ClientSizeForOuterTwips(outerWidthTwips, outerHeightTwips, twipsPerPixelX(), twipsPerPixelY());
  room_->setContentSize(client.shrunkBy(QMargins(0, 0, 0, kStatusBarHeight)));
}

void FrmMain::resizeEvent(QResizeEvent*) {
  sb_->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
}

void FrmMain::setChanged(bool changed) { changed_ = changed; }

double FrmMain::areaWidthTwips(int page) const { return p_[page]->width() * twipsPerPixelX(); }
double FrmMain::areaHeightTwips(int page) const { return p_[page]->height() * twipsPerPixelY(); }

// --- Layout, selection and properties --------------------------------------------------------

void FrmMain::applyRobotLayout() {
  // The 24 motors are applied in one go: no window events run in between, so a click can
  // never start a second load or close the window halfway through.
  applyingLayout_ = true;
  for (int i = 0; i < kMotorCount; ++i) {
    const RobotMotorEntry& m = def_.Motors[i];
    icons_[0][i]->move(m.MotorLeft, m.MotorTop);
    icons_[1][i]->move(m.ZeroLeft, m.ZeroTop);
    const bool use = m.MotorUse != 0;
    icons_[0][i]->setVisible(use);
    // Boxes that already agree are skipped. motorBoxClicked shows or hides both pages' icons
    // together, so their page 1 icon is already right.
    if (chkM_[i]->isChecked() != use) {
      chkM_[i]->setChecked(use);
      motorBoxClicked(i);
    }
  }
  applyingLayout_ = false;
}

// Carries a box's state over to def_ and to both pages' icons, for a user's click and for
// applyRobotLayout. In the second case applyingLayout_ leaves changed_ alone, and the caller that
// started the layout sets it afterwards.
void FrmMain::motorBoxClicked(int i) {
  const bool ticked = chkM_[i]->isChecked();
  def_.Motors[i].MotorUse = ticked;
  if (ticked) {
    icons_[0][i]->show();
    icons_[1][i]->show();
  } else {
    // A motor out of use cannot stay selected. deselectMotor needs the old number, so
    // selectedMotor_ is reset after it.
    if (i == selectedMotor_) {
      deselectMotor(selectedMotor_);
      selectedMotor_ = -1;
    }
    icons_[0][i]->hide();
    icons_[1][i]->hide();
  }
  if (!applyingLayout_) setChanged(true);
}

// Shows motor m as selected on both pages and puts its properties in the frame. It does not set
// selectedMotor_; the caller does. Page 1 gets just the picture here, as iconMouseDown places that
// page's outline.
void FrmMain::selectMotor(int m) {
  if (m < 0 || m >= kMotorCount) return;
  icons_[0][m]->setPixmap(selectedPic_[0]);
  icons_[1][m]->setPixmap(selectedPic_[1]);
  // Uses the icon's present position, so a loaded layout must be applied before this call.
  s_[0]->place(
      {static_cast<float>(icons_[0][m]->x() + kOutlineInset), static_cast<float>(icons_[0][m]->y() + kOutlineInset)});
  s_[0]->show();
  s_[0]->raise();
  frameMotor_->show();
  lblMotorNo_->setText(QString::number(m));
  const RobotMotorEntry& e = def_.Motors[m];
  // A stored value outside the list selects no row: with 5 groups, 7 or -1 shows an empty box
  // instead of a wrong group.
  cmbMotorGroup_->setCurrentIndex(e.MotorGroup >= 0 && e.MotorGroup < cmbMotorGroup_->count() ? e.MotorGroup : -1);
  cmbOppMotor_->setCurrentIndex(e.MotorOpp >= 0 && e.MotorOpp < cmbOppMotor_->count() ? e.MotorOpp : -1);
}

void FrmMain::deselectMotor(int m) {
  // iconMouseDown passes -1 when nothing was selected; the range test makes that a call without
  // effect.
  if (m < 0 || m >= kMotorCount) return;
  icons_[0][m]->setPixmap(normalPic_[0]);
  icons_[1][m]->setPixmap(normalPic_[1]);
  s_[0]->hide();
  frameMotor_->hide();
}

// Stores the rows of both lists for the motor whose number the frame shows; choosing a row alone
// alters nothing in def_. A list without a chosen row stores -1, which selectMotor shows as empty
// again.
void FrmMain::changeValue() {
  bool ok = false;
  const double n = lblMotorNo_->text().trimmed().toDouble(&ok);
  // A label that is empty or no number becomes -1, and the range test stops it before it can index
  // Motors.
  const long m = ok ? std::lround(n) : -1;
  if (m < 0 || m >= kMotorCount) return;
  def_.Motors[m].MotorGroup = static_cast<int16_t>(cmbMotorGroup_->currentIndex());
  def_.Motors[m].MotorOpp = static_cast<int16_t>(cmbOppMotor_->currentIndex());
  setChanged(true);
}

// --- Commands ------------------------------------------------------------------------------

bool FrmMain::askYesNo(int textId) {
  return Messages().message(this, LoadText(textId), MessageService::Buttons::YesNo, MessageService::Icon::Question,
                            QString::fromLatin1(kCaption)) == MessageService::Answer::Yes;
}

void FrmMain::newSetting() {
  if (!askYesNo(kStrAskNew)) return;
  clearBackgroundPicture(currentPage_);
  def_ = humanoid::DefaultRobot();
  applyRobotLayout();
  chkUse_->setChecked(false);
  frameMotor_->hide();
  // Needed here because applyRobotLayout marks no change and clearBackgroundPicture marks one only
  // when the page had a picture.
  setChanged(true);
}

void FrmMain::clearPicture() {
  if (!askYesNo(kStrAskClear)) return;
  clearBackgroundPicture(currentPage_);
}

void FrmMain::clearBackgroundPicture(int page) {
  if (page < 0 || page >= kPageCount) return;
  p_[page]->clearPicture(
      QSize(ToPx(kAreaWidthTwips, twipsPerPixelX()), ToPx(kClearedAreaHeightTwips, twipsPerPixelY())));
  fitWindowToPictures();
  // Compared before the name is reset, so clearing a page without a picture does not count as a
  // change.
  if (pictureName_[page] != kNoPicture) setChanged(true);
  pictureName_[page] = kNoPicture;
}

void FrmMain::setBackgroundPicture(int page, const QPixmap& picture, const std::string& name) {
  if (page < 0 || page >= kPageCount) return;
  p_[page]->setPicture(picture);
  pictureName_[page] = name;
  fitWindowToPictures();
  setChanged(true);
}

void FrmMain::fitWindowToPictures() {
  // Both pages' areas go in, whichever is shown, so switching tabs needs no new fit.
  const WindowFit fit = FitWindowToPictures(areaWidthTwips(0), areaHeightTwips(0), areaWidthTwips(1),
                                            areaHeightTwips(1), twipsPerPixelX(), twipsPerPixelY());
  rtab_->resize(static_cast<int>(std::lround(fit.tabWidthPx)), static_cast<int>(std::lround(fit.tabHeightPx)));
  setClientSize(fit.windowWidthTwips, fit.windowHeightTwips);
}

void FrmMain::loadPicture() {
  FrmLoadPicture dialog(this);
  // The dialog's result is not needed: OK has already called setBackgroundPicture, and Cancel
  // leaves the page as it was.
  dialog.exec();
}

bool FrmMain::loadRobotSetting() {
  const std::string folder = ProgramFolder();
  std::optional<RobotSetting> setting = ReadRobotSetting(folder);
  if (!setting) return false;
  def_ = setting->definition;
  applyRobotLayout();
  const std::string names[kPageCount] = {setting->definition.RobotPicture, setting->definition.ZeroPicture};
  bool gotPicture = false;
  // A page's picture and name change together or not at all; when the named file is missing, the
  // page keeps both.
  for (int page = 0; page < kPageCount; ++page) {
    const std::string path = PicturePath(folder, names[page]);
    if (!humanoid::IsOrdinaryFile(path)) continue;
    QPixmap picture;
    if (!picture.load(QString::fromStdString(path))) continue;  // unreadable: the page keeps its picture
    p_[page]->setPicture(picture);
    pictureName_[page] = names[page];
    gotPicture = true;
  }
  // A page that took a new picture is shown whole: the tab and the window follow it.
  if (gotPicture) fitWindowToPictures();
  chkUse_->setChecked(setting->use);
  // A selected motor that stays in use shows its loaded properties.
  if (selectedMotor_ >= 0) {
    // Selecting again refreshes the two lists and moves page 0's outline to the loaded place.
    if (def_.Motors[selectedMotor_].MotorUse) selectMotor(selectedMotor_);
    // (a motor that went out of use lost its selection through its check box)
  }
  // The window now holds what the file holds, except a picture a page kept because the file
  // names another one it could not find: that choice is still to be saved.
  bool keptPicture = false;
  // Example: page 0 shows a.bmp and the file names b.bmp, which is missing. The page keeps a.bmp,
  // the names differ, and the window counts as changed. A page without a picture does not count.
  for (int page = 0; page < kPageCount; ++page)
    keptPicture = keptPicture || (pictureName_[page] != kNoPicture && pictureName_[page] != names[page]);
  setChanged(keptPicture);
  return true;
}

bool FrmMain::saveRobotSetting() {
  RobotSetting setting;
  setting.definition = def_;
  // The names come from pictureName_, because setBackgroundPicture and clearBackgroundPicture do
  // not update those inside def_. Working on a copy leaves def_ as it is.
  setting.definition.RobotPicture = pictureName_[0];
  setting.definition.ZeroPicture = pictureName_[1];
  setting.use = chkUse_->isChecked();
  std::string error;
  if (!WriteRobotSetting(setting, ProgramFolder(), &error)) {
    Messages().message(this, LoadText(kStrSaveFailed) + QStringLiteral("\n") + QString::fromStdString(error),
                       MessageService::Buttons::Ok, MessageService::Icon::Critical, QString::fromLatin1(kCaption));
    // changed_ keeps its value, and closeEvent takes the false as a reason to stay open.
    return false;
  }
  setChanged(false);
  return true;
}

void FrmMain::closeEvent(QCloseEvent* e) {
  // A close request that comes while the question waits (the close box, a termination
  // signal) belongs to this closing: the answer ends it.
  closing_.Run(e, [&] {
    if (changed_) {
      const auto answer = Messages().message(this, LoadText(kStrAskSaveChanges), MessageService::Buttons::YesNoCancel,
                                             MessageService::Icon::Question, QString::fromLatin1(kCaption));
      // The save runs only after Yes, since && stops early. Cancel or a failed save keeps the
      // window and its changes; No goes on to accept the close without saving.
      if (answer == MessageService::Answer::Cancel || (answer == MessageService::Answer::Yes && !saveRobotSetting())) {
        e->ignore();
        return;
      }
    }
    e->accept();
  });
}

// --- Dragging ------------------------------------------------------------------------------

void FrmMain::iconMouseDown(int page, int motor, Qt::MouseButton button, float x, float y) {
  if (button != Qt::LeftButton) return;
  // Must come before selectedMotor_ is overwritten, or the earlier motor's icons would keep the
  // selected picture.
  deselectMotor(selectedMotor_);
  selectedMotor_ = motor;
  selectMotor(selectedMotor_);
  dragging_ = true;
  // The point where the icon was gripped; the first move is measured from here.
  dragLastX_ = x;
  dragLastY_ = y;
  MotorIcon* icon = icons_[page][motor];
  // selectMotor places the outline of page 0 only, so a drag on page 1 gets its starting place
  // here.
  s_[page]->place({static_cast<float>(icon->x() + kOutlineInset), static_cast<float>(icon->y() + kOutlineInset)});
  s_[page]->show();
  s_[page]->raise();
}

void FrmMain::iconMouseMove(int page, int, Qt::MouseButtons buttons, float x, float y) {
  // The left button must be held alone; while a second one is down, the outline waits.
  if (!dragging_ || buttons != Qt::MouseButtons(Qt::LeftButton)) return;
  if (selectedMotor_ < 0) return;
  // The icon stands still until the release, so x and y keep one origin and the difference from
  // the last event is the pointer's own movement: 10, then 14, is a step of 4.
  const OutlinePos next = DragOutline(s_[page]->at(), x, y, dragLastX_, dragLastY_, areaWidthTwips(page),
                                      areaHeightTwips(page), kIconSize[page], twipsPerPixelX(), twipsPerPixelY());
  s_[page]->place(next);
  dragLastX_ = x;
  dragLastY_ = y;
}

void FrmMain::iconMouseUp(int page, int, Qt::MouseButton button, float, float) {
  if (button != Qt::LeftButton || !dragging_) return;
  if (selectedMotor_ >= 0) {
    // The outline's place decides the drop, not the release event's position, so the icon lands
    // where the drag last showed it.
    const IconPos drop = DropPosition(s_[page]->at());
    icons_[page][selectedMotor_]->move(drop.left, drop.top);
    RobotMotorEntry& m = def_.Motors[selectedMotor_];
    // The references pick the page's own pair of fields, so the same lines serve both pages. The
    // comparison has to come before the new values are written.
    int16_t& left = page == 0 ? m.MotorLeft : m.ZeroLeft;
    int16_t& top = page == 0 ? m.MotorTop : m.ZeroTop;
    if (left != drop.left || top != drop.top) setChanged(true);
    left = drop.left;
    top = drop.top;
  }
  dragging_ = false;
  // Only the drag ends here: the motor stays selected, with its selected picture and its
  // properties in the frame.
  s_[page]->hide();
}

}  // namespace velbric::maker
