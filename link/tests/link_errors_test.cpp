/*
 * Checks the way from a link error code to the box the user sees. A code is first mapped to a
 * message id; the composer then joins three lines, the heading 3001 with the code, the mapped text
 * and the closing hint 3016, and ShowLinkError hands the result to the message service.
 */
#include <gtest/gtest.h>

#include "velbric/link/link_errors.h"
#include "velbric/messages.h"
#include "velbric/text.h"

using namespace velbric::link;

TEST(LinkErrorsTest, MessageIdsOfEveryCode) {
  // Several codes share a text: -4 and -11 give 3005, -24 and -25 give 3014. Codes outside the
  // table, such as 7, fall back to 3015, as does 0.
  const std::pair<int, int> rows[] = {{-1, 3002},  {-2, 3003},  {-3, 3004},  {-4, 3005},  {-5, 3006},
                                      {-6, 3007},  {-10, 3009}, {-11, 3005}, {-12, 3010}, {-21, 3011},
                                      {-22, 3012}, {-23, 3013}, {-24, 3014}, {-25, 3014}, {-26, 3015},
                                      {-109, 3015}, {0, 3015},  {-27, 3015}, {7, 3015}};
  for (auto [code, id] : rows) EXPECT_EQ(LinkErrorMessageId(code), id) << code;
}

TEST(LinkErrorsTest, CompositionWithGivenTexts) {
  auto text = [](int id) { return QStringLiteral("<%1>").arg(id); };
  EXPECT_EQ(ComposeLinkError(-4, text), "<3001>-4\r\n<3005>\r\n<3016>");
  EXPECT_EQ(ComposeLinkError(0, text), "<3001>0\r\n<3015>\r\n<3016>");
}

TEST(LinkErrorsTest, EnglishBox) {
  velbric::SetUiLanguageOverride(velbric::UiLanguage::English);
  velbric::ScriptedMessages box;
  ShowLinkError(-4);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text,
            "Error Code : -4\r\nExceed data communication time.\r\nCheck controller status, power and interface cable.");
  EXPECT_EQ(box.shown[0].title, "Controller Error");
  EXPECT_EQ(box.shown[0].icon, velbric::MessageService::Icon::Information);
  EXPECT_EQ(box.shown[0].buttons, velbric::MessageService::Buttons::Ok);
  EXPECT_EQ(ComposeLinkError(-26), "Error Code : -26\r\nErrors\r\nCheck controller status, power and interface cable.");
  EXPECT_EQ(ComposeLinkError(-3), "Error Code : -3\r\n..\r\nCheck controller status, power and interface cable.");
  // The language override is global, so it is cleared for the tests that follow.
  velbric::SetUiLanguageOverride(std::nullopt);
}
