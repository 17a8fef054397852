// COLSHAPE blocks: circle records appended, edited and reset across blocks of
// one ID, and the lines that go wrong.
#include "types/EffectFolderTest.h"

#include "types/ColShapeTypes.h"

namespace {

class ColShapeTypesTest : public EffectFolderTest {
  protected:
    // Flattens each circle to {XPos, YPos, Radius}, in record order, so a whole shape is compared
    // at once.
    static std::vector<std::vector<int32_t>> CirclesOf(const char* id) {
        std::vector<std::vector<int32_t>> circles;
        for (const ColShapeCircle& c : RowOf<ColShapeTypes>(id).Circle)
            circles.push_back({c.XPos, c.YPos, c.Radius});
        return circles;
    }
};

using CircleList = std::vector<std::vector<int32_t>>;

TEST_F(ColShapeTypesTest, CircleRecordsAcrossBlocks) {
    // The cases do not see each other's shapes: in each one the first circle of Hull is Nr. 1
    // again.
    RunCases({
        {"a later block appends, edits, or starts afresh",
         "[COLSHAPE=Hull]\nCircle=New\nRadius=5\nCircle=End\n[/COLSHAPE]\n"
         "[COLSHAPE=hull]\ncircle=new\nradius=abc\nCircle=END\nCircle=Edit,1\nXPos=3\nYPos=-4\nCircle=End\n"
         "[/COLSHAPE]\n"
         "[COLSHAPE=Hull]\n[/COLSHAPE]\n",
         {"   Loading ColShape: Hull", "    Loading new Circle: Nr. 1", "   Loading ColShape: Hull",
          "    Loading new Circle: Nr. 2", "    Overloading Circle Nr. 1", "   Loading ColShape: Hull"},
         [] {
             // Edit,1 adds the position to the first block's circle and keeps its Radius of 5;
             // 'abc' reads as 0. 'hull' and 'Hull' are one shape, and the empty third block
             // changes nothing.
             EXPECT_EQ(CirclesOf("Hull"), (CircleList{{3, -4, 5}, {0, 0, 0}}));
         }},
        {"ResetAll, then one circle numbered 1; a real radius is cut",
         "[COLSHAPE=Hull]\nCircle=New\nCircle=End\nCircle=New\nCircle=End\n[/COLSHAPE]\n"
         "[COLSHAPE=Hull]\nCircle=ResetAll\nCircle=New\nRadius=12.7\nCircle=End\n[/COLSHAPE]\n",
         {"   Loading ColShape: Hull", "    Loading new Circle: Nr. 1", "    Loading new Circle: Nr. 2",
          "   Loading ColShape: Hull", "    'Circle=ResetAll' --> All Circles cleared.",
          "    Loading new Circle: Nr. 1"},
         [] {
             // ResetAll drops both earlier circles, so numbering starts at 1 again; 12.7 loses its
             // fraction and gives 12.
             EXPECT_EQ(CirclesOf("Hull"), (CircleList{{0, 0, 12}}));
         }},
        {"Edit,0 opens nothing, so the circle's keys are lines of the shape",
         "[COLSHAPE=Hull]\nCircle=New\nCircle=End\nCircle=Edit,0\nXPos=1\nCircle=New,5\nCircle=Sideways\n"
         "[/COLSHAPE]\n",
         {"   Loading ColShape: Hull", "    Loading new Circle: Nr. 1",
          "....WARNING: Overloading of Circle Nr. 0 failed. Circle doest not exist.",
          "....WARNING: Can't understand Line 'XPos=1'. Maybe it's broken?"},
         [] {
             // Circles are numbered from 1, so Edit,0 fails and XPos=1 is no key of the shape.
             // 'New,5' and 'Sideways' add no circle and log nothing.
             EXPECT_EQ(CirclesOf("Hull"), (CircleList{{0, 0, 0}}));
         }},
        {"the end line inside an open circle; the next shape has no circle 2",
         "[COLSHAPE=Hull]\nCircle=New\nCircle=End\nCircle=New\nRadius=3\n[/COLSHAPE]\n"
         "[COLSHAPE=Dot]\nRadius=4\nCircle=Bye\nCircle=End\nRadius=4\n[/COLSHAPE]\n",
         {"   Loading ColShape: Hull", "    Loading new Circle: Nr. 1", "    Loading new Circle: Nr. 2",
          ".....WARNING: Can't understand Line '[/COLSHAPE]'. Maybe it's broken?", "   Loading ColShape: Dot",
          "     Ignoring Line 'Radius=4': Circle Nr. 2 does not exist in this type.",
          "....WARNING: Can't understand Line 'Radius=4'. Maybe it's broken?"},
         [] {
             // Radius=3 was stored as it was read, though circle 2 was never closed and the end
             // line was taken as one of its keys.
             EXPECT_EQ(CirclesOf("Hull"), (CircleList{{0, 0, 0}, {0, 0, 3}}));
             // Circle 2 is still open when Dot starts, so the first Radius=4 is ignored. 'Bye'
             // does nothing, End closes the circle, and the second Radius=4 is then an unknown key
             // of the shape.
             EXPECT_EQ(CirclesOf("Dot"), CircleList{});
         }},
    });
}

} // namespace
