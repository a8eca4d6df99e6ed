#pragma once
// The picture dialog of the layout maker: the bitmap, JPEG and GIF files of the `user`
// folder with a preview; OK gives the previewed picture to the page the main window shows.
#include <QDialog>
#include <QPixmap>
#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace velbric {
class ScrolledContent;
}

namespace velbric::maker {

class FrmMain;

class FrmLoadPicture : public QDialog {
  Q_OBJECT
 public:
  explicit FrmLoadPicture(FrmMain* owner);

  // A click on a list entry: previews that file.
  void pickFile(const QString& name);
  void ok();

  const std::string& pictureFileName() const { return pictureFileName_; }
  const std::string& pictureFilePath() const { return pictureFilePath_; }
  QListWidget* picFile() const { return picFile_; }
  QLabel* picRobot() const { return picRobot_; }
  QPushButton* cmdOK() const { return cmdOK_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }
  // The scroll area the controls stand in.
  ScrolledContent* content() const { return room_; }
  // The dialog's outer size in twips as the preview rules set it.
  double outerWidthTwips() const { return outerWidth_; }
  double outerHeightTwips() const { return outerHeight_; }

 private:
  void fillList();
  void applySize();
  double tppX() const;
  double tppY() const;

  FrmMain* owner_;
  std::string pictureFileName_, pictureFilePath_;
  QPixmap preview_;
  double outerWidth_, outerHeight_;
  ScrolledContent* room_;
  QLabel *label1_, *label2_, *picRobot_;
  QListWidget* picFile_;
  QPushButton *cmdOK_, *cmdCancel_;
};

// The files of `folder` the dialog lists: regular, not hidden, ending in .bmp, .jpg or .gif
// (any case), sorted by name.
QStringList PictureFiles(const QString& folder);

}  // namespace velbric::maker
