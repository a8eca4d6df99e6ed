#include "velbric/maker/frmLoadPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cmath>

#include "controls.h"
#include "velbric/localise.h"
#include "velbric/maker/frmMain.h"
#include "velbric/messages.h"
#include "velbric/paths.h"
#include "velbric/scrolled_content.h"
#include "velbric/text.h"

namespace velbric::maker {
namespace {
enum : int {
  kStrOK = 11,
  kStrCancel = 12,
  kStrCaption = 8004,
  kStrPreview = 8017,
  kStrList = 8018,
  kStrUnreadable = 8021
};
}  // namespace

QStringList PictureFiles(const QString& folder) {
  QDir dir(folder);
  const QStringList patterns = {QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.gif")};
  // Hidden files are left out (QDir::Hidden is not asked for); the patterns match any case.
  return dir.entryList(patterns, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
}

FrmLoadPicture::FrmLoadPicture(FrmMain* owner)
    : QDialog(owner), owner_(owner), outerWidth_(kDialogWidthTwips), outerHeight_(kDialogHeightTwips) {
  setObjectName(QStringLiteral("frmLoadPicture"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setProperty("Tag", kStrCaption);
  setModal(true);

  // The controls stand on the content, which scrolls where a preview makes the dialog larger
  // than the screen.
  room_ = new ScrolledContent(this);
  QWidget* content = room_->content();
  label1_ = MakeControl<QLabel>(content, "Label1", kStrList, {4, 12, 149, 18});
  picFile_ = MakeControl<QListWidget>(content, "picFile", 0, {4, 32, 149, 353});
  label2_ = MakeControl<QLabel>(content, "Label2", kStrPreview, {164, 12, 200, 18});
  picRobot_ = MakeControl<QLabel>(content, "picRobot", 0, {160, 32, 485, 393});
  picRobot_->setFrameShape(QFrame::StyledPanel);
  cmdOK_ = MakeControl<QPushButton>(content, "cmdOK", kStrOK, {8, 400, 65, 25});
  cmdOK_->setDefault(true);
  cmdCancel_ = MakeControl<QPushButton>(content, "cmdCancel", kStrCancel, {80, 400, 69, 25});

  LocaliseForm(this);
  fillList();

  // A file chosen with the mouse or the arrow keys is previewed; a double click (whose first
  // click chose the file) takes it.
  // (The list's focus alone chooses nothing.)
  connect(picFile_, &QListWidget::itemSelectionChanged, this, [this] {
    const auto selected = picFile_->selectedItems();
    if (!selected.isEmpty()) pickFile(selected.front()->text());
  });
  connect(picFile_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (pictureFileName_ != item->text().toStdString()) pickFile(item->text());
    ok();
  });
  connect(cmdOK_, &QPushButton::clicked, this, &FrmLoadPicture::ok);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  applySize();
  if (owner) move(owner->geometry().center() - QPoint(width() / 2, height() / 2));
  KeepWindowOnScreen(this);
}

double FrmLoadPicture::tppX() const { return owner_ ? owner_->twipsPerPixelX() : 15.0; }
double FrmLoadPicture::tppY() const { return owner_ ? owner_->twipsPerPixelY() : 15.0; }

void FrmLoadPicture::fillList() {
  picFile_->clear();
  const QString folder = QString::fromStdString(ProgramFolder()) + QStringLiteral("/user");
  picFile_->addItems(PictureFiles(folder));
}

void FrmLoadPicture::applySize() {
  // The buttons stay 6000 twips below the top and the preview keeps its place.
  room_->setContentSize(ClientSizeForOuterTwips(outerWidth_, outerHeight_, tppX(), tppY()));
}

void FrmLoadPicture::pickFile(const QString& name) {
  pictureFileName_ = name.toStdString();
  pictureFilePath_ = ProgramFolder() + "/user/" + pictureFileName_;
  QImage image;
  if (humanoid::IsOrdinaryFile(pictureFilePath_)) {
    QImageReader reader(QString::fromStdString(pictureFilePath_));
    reader.setDecideFormatFromContent(true);
    image = reader.read();
  }
  if (image.isNull()) {
    // Gone since the list was filled, or no picture: nothing to take. OK must not give the
    // page this name with the previous file's picture.
    preview_ = QPixmap();
    picRobot_->clear();
    pictureFileName_.clear();
    pictureFilePath_.clear();
    Messages().message(this, LoadText(kStrUnreadable) + QStringLiteral("\n") + name, MessageService::Buttons::Ok,
                       MessageService::Icon::Warning, windowTitle());
    return;
  }
  preview_ = QPixmap::fromImage(image);
  picRobot_->setPixmap(preview_);
  picRobot_->resize(preview_.size());
  const DialogSize size = PictureDialogSize(preview_.width() * tppX(), preview_.height() * tppY());
  outerWidth_ = size.widthTwips;
  outerHeight_ = size.heightTwips;
  applySize();
}

void FrmLoadPicture::ok() {
  if (!pictureFileName_.empty() && !preview_.isNull() && owner_)
    owner_->setBackgroundPicture(owner_->currentPage(), preview_, pictureFileName_);
  accept();
}

}  // namespace velbric::maker
