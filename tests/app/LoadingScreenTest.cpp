// The loading screen: the progress in per mille, its percentage text, and a
// screen drawn only when the progress moved.
#include "app/LoadingScreen.h"

#include "app/GameStateHandlers.h"
#include "core/Settings.h"
#include "loading/GamedataReader.h"
#include "platform/DrawRecorder.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadingScreenTest, PercentTextHasOneDecimal) {
    const std::pair<int32_t, const char*> cases[] = {
        {523, "52.3 %"}, {5, "0.5 %"}, {0, "0.0 %"}, {1000, "100.0 %"}};
    for (const auto& [permille, text] : cases)
        EXPECT_EQ(LoadingPercentText(permille), text);
}

TEST(LoadingScreenTest, NoLinesCountedShowsNothingDone) {
    EXPECT_EQ(LoadingPermille(7, 0), 0);
    EXPECT_EQ(LoadingPermille(1, 3), 333);
    EXPECT_EQ(LoadingPermille(3, 3), 1000);
}

TEST(LoadingScreenTest, DrawsOnlyWhenTheProgressMoves) {
    GameState::ResetMachine();
    System = SystemSettings{};
    Style = StyleSettings{};
    LoadingCaption = "Loading Game";
    GamedataLinesDone = 0;
    GamedataLinesTotal = 10;
    DrawRecorder::Clear();
    DrawRecorder::Start();
    GameStateHandlers::LoadingFrame();
    EXPECT_TRUE(DrawRecorder::Calls().empty());
    GamedataLinesDone = 5;
    GameStateHandlers::LoadingFrame();
    DrawRecorder::Stop();
    EXPECT_EQ(LoadingDrawnPermille, 500);
    bool percent = false, version = false;
    for (const auto& call : DrawRecorder::Calls()) {
        if (call.Text == "50.0 %") percent = true;
        if (call.Text == "Version: 0120") version = true;
    }
    EXPECT_TRUE(percent);
    EXPECT_TRUE(version);
    DrawRecorder::Clear();
    GameState::ResetMachine();
}

} // namespace
