#pragma once
// The update notice: at start-up the IDE fetches an update-information text and shows it
// once per new text; the last text shown is cached in the program folder.
//
// Settings live in update.ini in the program folder, section [Update]:
//   UpdateBaseAddress  folder address ending in "/" (http, https or file); empty: no fetch
//   ProductWebAddress  the product's web page shown by the notice (default: text 3056)
//   SpecialMenuCode    access code of the Special Function menu (default "tolk")
// The file name fetched and cached is text 3 of the active string table.
#include <QString>

namespace velbric {

struct UpdateSettings {
  QString updateBaseAddress;
  QString productWebAddress;
  QString specialMenuCode = QStringLiteral("tolk");
};

inline constexpr int kUpdateFetchTimeoutMs = 5000;
// A longer answer is no update information: the fetch gives no text.
inline constexpr qint64 kUpdateTextMaxBytes = 1 << 20;

UpdateSettings LoadUpdateSettings(const QString& programFolder);

// Fetches `address` and returns its text; empty when the address is empty or not
// http/https/file, the fetch fails or times out, the server answers other than 2xx, or the
// answer is longer than kUpdateTextMaxBytes.
// Waits in a nested event loop (user input excluded) up to `timeoutMs`.
QString FetchUpdateText(const QString& address, int timeoutMs = kUpdateFetchTimeoutMs);

// True when `text` is not empty and the cache file is missing, unreadable, or does not
// begin with `text`.
bool IsUpdateTextNew(const QString& text, const QString& cachePath);

// Writes the cache (UTF-8, whole file replaced atomically). False with `error` on failure.
bool WriteUpdateCache(const QString& cachePath, const QString& text, QString* error = nullptr);

// Decodes fetched or cached bytes: UTF-8 when valid, else CP949.
QString DecodeUpdateBytes(const QByteArray& bytes);

}  // namespace velbric
