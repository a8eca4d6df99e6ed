#pragma once
// The four string tables, for tests that run one check over every language (the test links
// the string tables, velbric_text).
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "velbric/text.h"

namespace velbric::test {

inline constexpr std::array<UiLanguage, 4> kAllLanguages{UiLanguage::English, UiLanguage::Korean,
                                                         UiLanguage::Japanese, UiLanguage::Chinese};

inline std::string LanguageName(UiLanguage language) {
  switch (language) {
    case UiLanguage::Korean: return "Korean";
    case UiLanguage::Japanese: return "Japanese";
    case UiLanguage::Chinese: return "Chinese";
    case UiLanguage::English: break;
  }
  return "English";
}

// Names the instances of a test parameterised by the language.
struct LanguageParamName {
  std::string operator()(const testing::TestParamInfo<UiLanguage>& info) const { return LanguageName(info.param); }
};

}  // namespace velbric::test
