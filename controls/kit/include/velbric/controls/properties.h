#pragma once
// What the servo value controls share with their hosts: the saved-property bag, the error a
// property call ends with, and the colour values of the controls' interfaces.
//
// Geometry: the controls keep their parts' places in twips, 15 twips to a pixel.
// Colours are 32-bit values: below 0x80000000 an RGB colour stored as 0x00BBGGRR, and
// 0x80000000 + n the system colour n (5 the window background, 8 the window text).
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <utility>

namespace velbric::controls {

inline constexpr int kTwipsPerPixel = 15;

// The error a property get or set, or a method, ends with. None is success; the others carry
// the numbers the hosts know them by.
enum class ControlError : int {
  None = 0,
  Overflow = 6,                  // the number does not fit the property's type
  InvalidPropertyValue = 380,    // the property does not take this value
  SetNotSupportedAtRunTime = 382,
  SetNotPermitted = 387,
};

// The saved properties of one control, in the order they were written. A control writes a
// key only when its value differs from the key's default, and reads every key with its
// default in the order of its key list.
class PropertyBag {
 public:
  using Entry = std::pair<QString, QVariant>;

  // The saved value of the key, or the default when the key is missing.
  QVariant Read(const QString& key, const QVariant& def) const {
    for (const Entry& e : entries_)
      if (e.first == key) return e.second;
    return def;
  }
  // Stores the value unless it equals the default; a key written twice keeps its place.
  void Write(const QString& key, const QVariant& value, const QVariant& def) {
    if (value == def) return;
    for (Entry& e : entries_)
      if (e.first == key) {
        e.second = value;
        return;
      }
    entries_.append({key, value});
  }
  bool Contains(const QString& key) const {
    for (const Entry& e : entries_)
      if (e.first == key) return true;
    return false;
  }
  // The keys in the order they were written.
  QList<QString> Keys() const {
    QList<QString> keys;
    for (const Entry& e : entries_) keys.append(e.first);
    return keys;
  }
  const QList<Entry>& Entries() const { return entries_; }
  bool IsEmpty() const { return entries_.isEmpty(); }

 private:
  QList<Entry> entries_;
};

// A colour value of the interfaces (see above) as a Qt colour.
inline QColor OleColorToQColor(std::uint32_t value) {
  if (value & 0x80000000u) {
    switch (value & 0xFFu) {
      case 5: return QColor(0xFF, 0xFF, 0xFF);   // window background
      case 8: return QColor(0, 0, 0);            // window text
      case 15: return QColor(0xF0, 0xF0, 0xF0);  // button face
      case 18: return QColor(0, 0, 0);           // button text
      case 16: return QColor(0xA0, 0xA0, 0xA0);  // button shadow
      case 20: return QColor(0xFF, 0xFF, 0xFF);  // button highlight
      default: return QColor(0xF0, 0xF0, 0xF0);
    }
  }
  return QColor(value & 0xFFu, (value >> 8) & 0xFFu, (value >> 16) & 0xFFu);
}

}  // namespace velbric::controls
