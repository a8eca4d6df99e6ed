#pragma once
// The About box (frmAbout) and the update notice (frmWebInfo).
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;

namespace velbric {

// The program's version record: 2.07.0002.
inline constexpr int kVersionMajor = 2;
inline constexpr int kVersionMinor = 7;
inline constexpr int kVersionRevision = 2;

// Opens a web address with the desktop's browser; only http and https addresses are opened.
void OpenWebAddress(const QString& address);

class FrmAbout : public QDialog {
  Q_OBJECT
 public:
  // `specialMenuCode`: the code that reveals the Special Function menu.
  FrmAbout(QWidget* owner, const QString& specialMenuCode);

  QLabel* lblHeader = nullptr;
  QLabel* lblInfo = nullptr;
  QLabel* label2 = nullptr;  // the maker's web address

 signals:
  // The access code was typed correctly.
  void specialMenuRevealed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;  // the box closes only through its OK button
  void showEvent(QShowEvent* event) override;

 private:
  void askAccessCode();
  QString code_;
};

class FrmWebInfo : public QDialog {
  Q_OBJECT
 public:
  // Shows `text`; writes it to `cachePath` when the notice closes.
  FrmWebInfo(QWidget* owner, const QString& text, const QString& cachePath, const QString& productWebAddress);

  QLabel* c = nullptr;
  QPlainTextEdit* t = nullptr;
  QLabel* l = nullptr;
  QLabel* w = nullptr;

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString text_;
  QString address_;
  QString cachePath_;
  bool cacheWritten_ = false;
};

}  // namespace velbric
