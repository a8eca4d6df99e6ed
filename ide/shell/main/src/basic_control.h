#pragma once
// The compiler control held by the main window as `basic`.
namespace velbric {
class BasicControl {
 public:
  int cmdLang() const { return cmdLang_; }
  void setCmdLang(int lang) { cmdLang_ = lang; }

 private:
  int cmdLang_ = 1;  // the control's value when created
};
}  // namespace velbric
