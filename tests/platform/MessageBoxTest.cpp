/*
 * Checks message boxes that are answered by script, so no user is needed. An answer comes from the
 * scripted list first, then from the environment setting, and otherwise is Cancel; the texts shown
 * are recorded in order.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class MessageBoxTest : public ::testing::Test {
  protected:
    // The environment belongs to the whole process, so a setting left behind would answer boxes in
    // later tests.
    void TearDown() override { unsetenv("KELVARINE_MSGBOX_ANSWER"); }
};

TEST_F(MessageBoxTest, ConfirmAnswersScriptThenSettingThenCancel) {
    unsetenv("KELVARINE_MSGBOX_ANSWER");
    ScriptMessageBoxAnswers({true, false});
    EXPECT_TRUE(ShowConfirm("first"));
    EXPECT_FALSE(ShowConfirm("second"));
    EXPECT_FALSE(ShowConfirm("third")) << "with no answers left a box says Cancel";
    setenv("KELVARINE_MSGBOX_ANSWER", "OK", 1);
    EXPECT_TRUE(ShowConfirm("fourth"));
    setenv("KELVARINE_MSGBOX_ANSWER", "yes please", 1);
    EXPECT_FALSE(ShowConfirm("fifth"));
    EXPECT_EQ(ShownMessageBoxTexts(),
              (std::vector<std::string>{"first", "second", "third", "fourth", "fifth"}));
}

TEST_F(MessageBoxTest, NotifyIsRecordedAndScriptClearsTheRecord) {
    // An empty script still clears texts recorded by earlier tests.
    ScriptMessageBoxAnswers({});
    ShowNotify("Mod 'X' has no base mod");
    EXPECT_EQ(ShownMessageBoxTexts(), (std::vector<std::string>{"Mod 'X' has no base mod"}));
    ScriptMessageBoxAnswers({true});
    EXPECT_TRUE(ShownMessageBoxTexts().empty());
}

TEST_F(MessageBoxTest, CaptionIsTheApplicationTitle) {
    EXPECT_EQ(GetApplicationTitle(), "Kelvarine");
    SetApplicationTitle("Other");
    EXPECT_EQ(GetApplicationTitle(), "Other");
    // Puts back the title that the first check expects.
    SetApplicationTitle("Kelvarine");
}

} // namespace
