#include "velbric/codepage.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

namespace velbric {
namespace {

// Converts with iconv. On an invalid or unconvertible input sequence, `skip` input bytes
// are dropped and `replacement` (already in the target encoding) is emitted, when given;
// without a replacement the conversion fails.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in, std::size_t skip,
                                   const std::string* replacement, bool* lossy) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.resize(in.size() * 4 + 16);
  char* inp = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char* outp = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      std::size_t used = static_cast<std::size_t>(outp - out.data());
      out.resize(out.size() * 2);
      outp = out.data() + used;
      outLeft = out.size() - used;
      continue;
    }
    // EILSEQ or EINVAL (truncated sequence at the end).
    if (!replacement) {
      iconv_close(cd);
      return std::nullopt;
    }
    if (lossy) *lossy = true;
    std::size_t n = skip < inLeft ? skip : inLeft;
    inp += n;
    inLeft -= n;
    if (outLeft < replacement->size() + 8) {
      std::size_t used = static_cast<std::size_t>(outp - out.data());
      out.resize(out.size() * 2 + replacement->size());
      outp = out.data() + used;
      outLeft = out.size() - used;
    }
    for (char c : *replacement) {
      *outp++ = c;
      --outLeft;
    }
  }
  out.resize(static_cast<std::size_t>(outp - out.data()));
  iconv_close(cd);
  return out;
}

// The number of bytes from i on that are ASCII, taken eight at a time (a whole multiple of
// eight, or up to the first byte that is not ASCII within the last word looked at).
std::size_t AsciiRun(std::string_view s, std::size_t i) {
  const std::size_t from = i;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, sizeof w);
    if (w & 0x8080808080808080ull) break;
  }
  return i - from;
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(AsciiRun(s, 0)), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::size_t Utf8SeqLen(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    i += AsciiRun(s, i);
    if (i >= s.size()) break;
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t n;
    char32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      n = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n;
  }
  return true;
}

std::optional<std::string> Cp949ToUtf8(std::string_view bytes) {
  return Convert("UTF-8", "CP949", bytes, 1, nullptr, nullptr);
}

std::size_t Utf8CharLengthAt(std::string_view s, std::size_t i) {
  return std::min(Utf8SeqLen(static_cast<unsigned char>(s[i])), s.size() - i);
}

std::string Utf8ToCp949(std::string_view utf8, bool* lossy) {
  // ASCII is the same in both: no converter needs setting up for it.
  if (IsAscii(utf8)) return std::string(utf8);
  // Skip one whole UTF-8 character per unconvertible one.
  std::string out;
  std::size_t i = 0;
  const std::string q = "?";
  while (i < utf8.size()) {
    // Convert runs; on failure fall back character by character.
    auto whole = Convert("CP949", "UTF-8", utf8.substr(i), 1, nullptr, nullptr);
    if (whole) {
      out += *whole;
      break;
    }
    const std::size_t n = Utf8CharLengthAt(utf8, i);
    auto one = Convert("CP949", "UTF-8", utf8.substr(i, n), n, &q, lossy);
    out += one ? *one : q;
    i += n;
  }
  return out;
}

std::optional<std::string> Cp949HeldText(std::string_view utf8) {
  bool lossy = false;
  const std::string cp949 = Utf8ToCp949(utf8, &lossy);
  if (!lossy) return std::nullopt;
  return Cp949ToUtf8(cp949);
}

std::string Utf16ToCp949(std::u16string_view text, bool* lossy) {
  return Utf8ToCp949(Utf16ToUtf8(text), lossy);
}

std::optional<std::u16string> Cp949ToUtf16(std::string_view bytes) {
  auto u8 = Cp949ToUtf8(bytes);
  if (!u8) return std::nullopt;
  return Utf8ToUtf16(*u8);
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  AppendUtf8AsUtf16(s, out);
  return out;
}

void AppendUtf8AsUtf16(std::string_view s, std::u16string& out) {
  // Written into room of the largest size it can need (one unit per byte), then cut: no
  // growth checks per character, and runs of ASCII are copied in one loop.
  const std::size_t before = out.size();
  out.resize(before + s.size());
  char16_t* const start = out.data() + before;
  char16_t* o = start;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t ascii = AsciiRun(s, i);
    for (std::size_t k = 0; k < ascii; ++k) o[k] = static_cast<unsigned char>(s[i + k]);
    o += ascii;
    i += ascii;
    if (i >= s.size()) break;
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      *o++ = c;
      ++i;
      continue;
    }
    char32_t cp = 0xFFFD;
    std::size_t n = Utf8SeqLen(c);
    if (n == 1) {
      cp = 0xFFFD;
    } else if (i + n <= s.size() && IsValidUtf8(s.substr(i, n))) {
      cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
      for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    } else {
      n = 1;
    }
    if (cp >= 0x10000) {  // four bytes in, two units out
      cp -= 0x10000;
      *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *o++ = static_cast<char16_t>(cp);
    }
    i += n;
  }
  out.resize(before + static_cast<std::size_t>(o - start));
}

std::size_t Utf16LengthOfUtf8(std::string_view s) {
  // One unit for every byte that starts a character, a second for a four-byte character;
  // eight bytes at a time: a continuation byte is 10xxxxxx, a four-byte lead 11110xxx.
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::size_t n = 0, i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, sizeof w);
    if ((w & kHigh) == 0) {
      n += 8;
      continue;
    }
    const std::uint64_t continuation = w & ~(w << 1) & kHigh;
    const std::uint64_t fourByteLead = w & (w << 1) & (w << 2) & (w << 3) & ~(w << 4) & kHigh;
    n += 8 - static_cast<std::size_t>(std::popcount(continuation)) + static_cast<std::size_t>(std::popcount(fourByteLead));
  }
  for (; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    n += ((c & 0xC0) != 0x80 ? 1 : 0) + (c >= 0xF0 ? 1 : 0);
  }
  return n;
}

std::string Utf16ToUtf8(std::u16string_view t) {
  std::string out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    char32_t cp = t[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (t[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::string DecodeProgramBytes(std::string_view bytes, bool* wasUtf8, bool* hadBom, bool* lossy) {
  const bool bom = bytes.starts_with(kUtf8Bom);
  if (hadBom) *hadBom = bom;
  if (lossy) *lossy = false;
  if (bom) bytes.remove_prefix(kUtf8Bom.size());
  if (IsValidUtf8(bytes)) {
    if (wasUtf8) *wasUtf8 = true;
    return std::string(bytes);
  }
  if (wasUtf8) *wasUtf8 = false;
  const std::string repl = "\xEF\xBF\xBD";
  auto r = Convert("UTF-8", "CP949", bytes, 1, &repl, lossy);
  return r ? *r : std::string();
}

}  // namespace velbric
