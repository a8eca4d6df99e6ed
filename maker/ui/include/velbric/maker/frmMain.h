#pragma once
// The layout maker's main window: 24 motor check boxes, the motor icons over the two
// background pictures (page 0 the servo window's, page 1 the zero window's), the properties
// of the selected motor, and the commands New, Load, Save, Load/Clear background picture.
//
// The window is laid out in pixels; the two picture areas and the window's outer size follow
// the twips arithmetic of velbric/maker/layout.h with the screen's twips per pixel.
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <string>

#include "velbric/closing_window.h"
#include "velbric/maker/layout.h"
#include "velbric/maker/robot_setting.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace velbric {
class ScrolledContent;
}

namespace velbric::maker {

class FrmMain;

// A background picture area: shows its picture at its natural size and takes that size.
class PictureArea : public QWidget {
  Q_OBJECT
 public:
  explicit PictureArea(QWidget* parent);
  void setPicture(const QPixmap& picture);  // takes the picture's size
  void clearPicture(QSize size);            // no picture, the given size
  const QPixmap& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QPixmap picture_;
};

// The red outline of the selected or dragged icon. Mouse events pass through it.
class Outline : public QWidget {
  Q_OBJECT
 public:
  explicit Outline(QWidget* parent);
  // The outline's position kept as the drag computes it (fractional); the widget shows it
  // rounded.
  OutlinePos at() const { return pos_; }
  void place(OutlinePos p);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  OutlinePos pos_{0, 0};
};

// A motor icon on one page: the page's icon picture with the motor number over it. Its
// mouse events go to the main window.
class MotorIcon : public QLabel {
  Q_OBJECT
 public:
  MotorIcon(FrmMain* owner, int page, int motor, QWidget* parent);
  QLabel* numberLabel() const { return number_; }
  int page() const { return page_; }
  int motor() const { return motor_; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  FrmMain* owner_;
  int page_, motor_;
  QLabel* number_;
};

class FrmMain : public QWidget {
  Q_OBJECT
 public:
  // Start-up: the default layout, then the saved definition when there is one.
  explicit FrmMain(QWidget* parent = nullptr);
  ~FrmMain() override;

  // Commands (the buttons call these).
  void newSetting();
  // Reads the saved definition and the IDE's switch into the window; false when there is no
  // saved definition (nothing changes then).
  bool loadRobotSetting();
  // Writes the definition and the IDE's switch; a failure is shown and keeps the changes.
  bool saveRobotSetting();
  void loadPicture();   // the picture dialog, for the page shown
  void clearPicture();  // asks, then clears the page shown
  void changeValue();   // cmdChange

  void clearBackgroundPicture(int page);
  // Gives `page` the picture `picture` named `name` and fits the window (the dialog's OK).
  void setBackgroundPicture(int page, const QPixmap& picture, const std::string& name);
  void fitWindowToPictures();
  // Shows the definition in memory: icon places, icons and check boxes of the motors in use.
  void applyRobotLayout();

  // Icon mouse events (X, Y in the icon's pixels).
  void iconMouseDown(int page, int motor, Qt::MouseButton button, float x, float y);
  void iconMouseMove(int page, int motor, Qt::MouseButtons buttons, float x, float y);
  void iconMouseUp(int page, int motor, Qt::MouseButton button, float x, float y);

  // State.
  const RobotDefinition& definition() const { return def_; }
  RobotDefinition& definition() { return def_; }
  int currentPage() const { return currentPage_; }
  int selectedMotor() const { return selectedMotor_; }
  const std::string& robotPictureName() const { return pictureName_[0]; }
  const std::string& zeroPictureName() const { return pictureName_[1]; }
  const std::string& pictureName(int page) const { return pictureName_[page]; }
  bool dragging() const { return dragging_; }
  // True when the window holds changes that are not saved.
  bool changed() const { return changed_; }
  double twipsPerPixelX() const;
  double twipsPerPixelY() const;

  // Controls, for tests and the picture dialog.
  QPushButton* cmdNew() const { return cmdNew_; }
  QPushButton* cmdLoad() const { return cmdLoad_; }
  QPushButton* cmdSave() const { return cmdSave_; }
  QPushButton* cmdLoadPic() const { return cmdLoadPic_; }
  QPushButton* cmdPicClear() const { return cmdPicClear_; }
  QPushButton* cmdChange() const { return cmdChange_; }
  QCheckBox* chkUse() const { return chkUse_; }
  QCheckBox* chkM(int i) const { return chkM_[i]; }
  QGroupBox* frameMotor() const { return frameMotor_; }
  QLabel* lblMotorNo() const { return lblMotorNo_; }
  QComboBox* cmbMotorGroup() const { return cmbMotorGroup_; }
  QComboBox* cmbOppMotor() const { return cmbOppMotor_; }
  QTabWidget* rtab() const { return rtab_; }
  PictureArea* p(int page) const { return p_[page]; }
  MotorIcon* icon(int page, int motor) const { return icons_[page][motor]; }
  Outline* s(int page) const { return s_[page]; }
  QStatusBar* statusBar() const { return sb_; }
  // The scroll area every control but the status bar stands in.
  ScrolledContent* content() const { return room_; }
  const QPixmap& iconPicture(int page, bool selected) const { return selected ? selectedPic_[page] : normalPic_[page]; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildControls();
  void fitMotorFrameColumns();
  void selectMotor(int m);
  void deselectMotor(int m);
  void motorBoxClicked(int i);
  void setChanged(bool changed);
  // A Yes/No question with string `textId`; true for Yes.
  bool askYesNo(int textId);
  // The picture areas' sizes in twips.
  double areaWidthTwips(int page) const;
  double areaHeightTwips(int page) const;
  QSize designedAreaSize(int page) const;
  void setClientSize(double outerWidthTwips, double outerHeightTwips);

  RobotDefinition def_{};
  int currentPage_ = 0;
  int selectedMotor_ = -1;
  std::array<std::string, kPageCount> pictureName_;
  bool dragging_ = false;
  float dragLastX_ = 0, dragLastY_ = 0;
  bool changed_ = false;
  bool applyingLayout_ = false;
  ClosingGuard closing_{this};

  ScrolledContent* room_;
  QPushButton *cmdNew_, *cmdLoad_, *cmdSave_, *cmdLoadPic_, *cmdPicClear_, *cmdChange_;
  QFrame* line1_;
  QCheckBox* chkUse_;
  QGroupBox* frame1_;
  std::array<QCheckBox*, kMotorCount> chkM_{};
  QGroupBox* frameMotor_;
  QLabel *label1_, *label2_, *label3_, *lblMotorNo_;
  QComboBox *cmbMotorGroup_, *cmbOppMotor_;
  QTabWidget* rtab_;
  std::array<PictureArea*, kPageCount> p_{};
  std::array<std::array<MotorIcon*, kMotorCount>, kPageCount> icons_{};
  std::array<Outline*, kPageCount> s_{};
  std::array<QPixmap, kPageCount> normalPic_, selectedPic_;
  QStatusBar* sb_;
};

}  // namespace velbric::maker
