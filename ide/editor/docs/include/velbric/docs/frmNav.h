#pragma once
// The navigator pane frmNav, held in the main window's assist pane. The file tab browses
// folders and lists the program (.bas) and script (.dvf) files of the chosen folder (every
// file while View > Display All File Format is checked) with their icons, size and date; a
// double-click opens the file. The label tab lists the labels the program aligner found; a
// double-click puts the caret on the label's line in the active document. The chosen folder
// is the IDE's working folder.
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "velbric/mainwindow/hosts.h"
#include "velbric/settings.h"

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QSplitter;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace velbric {

class Documents;

class FrmNav : public QWidget {
  Q_OBJECT
 public:
  explicit FrmNav(Documents& docs, QWidget* parent = nullptr);
  // Wide enough for the file list's columns, whole, beside a vertical scroll bar.
  QSize sizeHint() const override;

  QTabBar* Tbs = nullptr;        // tab 0 key "file", tab 1 key "label"
  QWidget* Picture4 = nullptr;   // the file page
  QWidget* Picture1 = nullptr;   // the label page
  QComboBox* Drive1 = nullptr;
  QListWidget* Dir1 = nullptr;   // item 0: the folder itself, then "..", then its subfolders
  QTreeWidget* File1 = nullptr;  // columns File, Size, Date; key (full path) in Qt::UserRole
  QTreeWidget* Label1 = nullptr; // columns Label, Line
  QSplitter* imgSize = nullptr;  // between the folder box and the file list

  // The folder of the file tab; setting it lists the folder's files.
  QString dirPath() const { return dirPath_; }
  void setDirPath(const QString& path);

  // Adds the folder's files to File1 (does not empty it first). A file that vanishes while
  // it is being listed is left out; the listing goes on.
  void FillFile1WithFiles(const QString& path);
  void GetAllIcons();
  void ShowIcons();
  void ClearFileList();
  // Empties File1 and lists the folder again (after Save As and the all-files toggle).
  void refreshFiles();

  void clearLabels();
  void addLabel(const QString& label, int line);
  // Brings the tab forward: 0 files, 1 labels.
  void selectTab(int index);
  void Tbs_Click();

  void applyLayout(const NavPaneLayout& layout);
  DocumentHost::NavigatorLayout layout() const;

  // Test seam: called with each file's path just before it is measured.
  std::function<void(const QString& path)> beforeMeasure;
  // Whether every file is listed (the all-files check mark).
  std::function<bool()> allFiles;

  void openFileItem(QTreeWidgetItem* item);
  void gotoLabelItem(QTreeWidgetItem* item);

 private:
  void fillDirs();
  void onDirActivated(QListWidgetItem* item);

  Documents& docs_;
  QString dirPath_;
  std::vector<QString> iconKeys_;
};

}  // namespace velbric
