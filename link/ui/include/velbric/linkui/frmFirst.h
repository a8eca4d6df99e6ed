#pragma once
// The first-run wizard: three pages (controller type, serial port, last step) and the
// default settings file it writes. End accepts the wizard; any other close (the window
// manager's close request, Escape) rejects it and writes nothing.
#include <QByteArray>
#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace velbric::linkui {

// The complete default kvx2.ini for controller type `conType` and serial port `commPort`:
// 56 lines, each ended by CR LF.
QByteArray DefaultSettingsFile(int conType, int commPort);

enum class SettingsWrite {
  Written,        // the file was created whole
  AlreadyExists,  // something exists at the path (file, folder, link): left alone
  CannotCheck,    // whether something exists could not be found out: nothing written
  Failed,         // the file could not be created; nothing is left behind
};
// Creates `path` with `bytes`, whole or not at all, and never over anything that exists.
SettingsWrite CreateSettingsFile(const QString& path, const QByteArray& bytes);

class frmFirst : public QDialog {
  Q_OBJECT
 public:
  explicit frmFirst(const QString& iniPath, QWidget* parent = nullptr);

  // The controller type of each option OptCon(0)..OptCon(5).
  static int ConTypeOfOption(int index);

  QPushButton* cmdNext(int index) const;
  QRadioButton* OptCon(int index) const;
  QComboBox* cmbCOMM() const { return cmbCOMM_; }
  QGroupBox* page(int n) const;  // 1, 2 or 4 (the last page)
  int chosenType() const { return chosenType_; }
  // The outcome of End (Failed until End was pressed).
  SettingsWrite result() const { return result_; }
  bool written() const { return written_; }

  void cmdNext_Click(int index);

 private:
  void showPage(int n);
  // Grows what a caption needs more room for, the pages and the window with it.
  void fit();

  QString iniPath_;
  QGroupBox* frameStep1_;
  QGroupBox* frameStep2_;
  QGroupBox* frameStep4_;
  QComboBox* cmbCOMM_;
  int chosenType_ = 0;
  bool written_ = false;
  SettingsWrite result_ = SettingsWrite::Failed;
};

}  // namespace velbric::linkui
