#pragma once
// The CP949 (Korean "ANSI") code page through glibc iconv, and UTF-8 checks.
#include <optional>
#include <string>
#include <string_view>

namespace velbric {

bool IsValidUtf8(std::string_view bytes);
// CP949 bytes to UTF-8; nullopt when the bytes are not valid CP949.
std::optional<std::string> Cp949ToUtf8(std::string_view bytes);
// UTF-8 to CP949; characters CP949 lacks become '?' and set *lossy.
std::string Utf8ToCp949(std::string_view utf8, bool* lossy = nullptr);
// The text that the CP949 bytes of `utf8` hold: each character CP949 cannot hold becomes the
// "?" written for it. nullopt when CP949 holds every character (the text is kept as it is).
std::optional<std::string> Cp949HeldText(std::string_view utf8);
// The bytes of the character at `i` of `utf8` as Utf8ToCp949 steps over it: the length its
// lead byte gives, at most to the end; 1 for a byte that leads no character.
std::size_t Utf8CharLengthAt(std::string_view utf8, std::size_t i);
// UTF-16 to CP949 and back, with the same rules.
std::string Utf16ToCp949(std::u16string_view text, bool* lossy = nullptr);
std::optional<std::u16string> Cp949ToUtf16(std::string_view bytes);
std::u16string Utf8ToUtf16(std::string_view utf8);
// Utf8ToUtf16 onto the end of `out`.
void AppendUtf8AsUtf16(std::string_view utf8, std::u16string& out);
// The number of UTF-16 units of valid UTF-8, without converting it.
std::size_t Utf16LengthOfUtf8(std::string_view validUtf8);
std::string Utf16ToUtf8(std::u16string_view text);
// Program text as read from disk: UTF-8 when valid, else CP949 (invalid bytes become U+FFFD
// and set *lossy). A leading UTF-8 byte-order mark is dropped and reported in *hadBom.
std::string DecodeProgramBytes(std::string_view bytes, bool* wasUtf8 = nullptr, bool* hadBom = nullptr,
                               bool* lossy = nullptr);
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace velbric
