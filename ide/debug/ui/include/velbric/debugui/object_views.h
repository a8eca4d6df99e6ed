#pragma once
// The two object-code views over the main window: frm_Obj (the whole image in rows of eight
// bytes) and frm_Obj_Line (every source line with the address and bytes of its code). Both
// switch between decimal and hexadecimal and start in hexadecimal; without a usable image
// (`usable` false: no code or a compile error) they open empty.
#include <QDialog>

#include "velbric/debugcore/debug_view.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace velbric::debug {

class frm_Obj : public QDialog {
  Q_OBJECT
 public:
  frm_Obj(ProgramSnapshot snapshot, bool usable, QWidget* owner);

  // "DEC" / "HEX": the display mode, the buttons and the text.
  void ShowDecimal();
  void ShowHexadecimal();
  bool ShowHex() const { return showHex_; }

  QPushButton* cmd_10() const { return dec_; }
  QPushButton* cmd_16() const { return hex_; }
  QPushButton* cmd_Close() const { return close_; }
  QLabel* lblProcess() const { return process_; }
  QLabel* Label1() const { return header_; }
  QPlainTextEdit* txt_obj() const { return text_; }
  QTimer* Init_Timer() const { return timer_; }

 private:
  void render();

  ProgramSnapshot snap_;
  bool copied_ = false;
  bool showHex_ = true;
  QPushButton* dec_;
  QPushButton* hex_;
  QPushButton* close_;
  QLabel* process_;
  QLabel* header_;
  QPlainTextEdit* text_;
  QTimer* timer_;
};

class frm_Obj_Line : public QDialog {
  Q_OBJECT
 public:
  frm_Obj_Line(ProgramSnapshot snapshot, bool usable, QWidget* owner);

  void ShowLineCode(bool hex);

  QPushButton* cmd_10() const { return dec_; }
  QPushButton* cmd_16() const { return hex_; }
  QPushButton* cmd_Close() const { return close_; }
  QTableWidget* List() const { return list_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void setupLineGrid();
  void fillLineSource();
  // Rows whose bytes do not fit the CODE column grow to show them wrapped; the others keep
  // one line.
  void fitCodeRows();

  ProgramSnapshot snap_;
  QWidget* owner_;
  bool copied_ = false;
  QPushButton* dec_;
  QPushButton* hex_;
  QPushButton* close_;
  QTableWidget* list_;
};

}  // namespace velbric::debug
