#include "core/TListArray.h"

#include "core/SortObject.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {
struct Item {
    std::string Name;
    int32_t Key = 0;
    std::string ToText() const { return Name; }
};
using Ref = std::shared_ptr<Item>;
using List = TListArray<Item>;

Ref Make(const std::string& name, int32_t key = 0) {
    return std::make_shared<Item>(Item{name, key});
}

// The names in slots 0 .. ItemCount - 1, "-" for null.
std::string Names(const List& list) {
    std::string out;
    for (int32_t i = 0; i < list.ItemCount; ++i)
        out += list.Items[static_cast<size_t>(i)] ? list.Items[i]->Name : "-";
    return out;
}

// Every slot from ItemCount to the end of the storage must be null.
bool TailIsNull(const List& list) {
    for (size_t i = static_cast<size_t>(list.ItemCount); i < list.Items.size(); ++i)
        if (list.Items[i]) return false;
    return true;
}

class TListArrayTest : public ::testing::Test {
  protected:
    Ref a = Make("a"), b = Make("b"), c = Make("c"), x = Make("x");
    List Abc(int32_t growStep = 10) {
        List list(growStep);
        for (const Ref& r : {a, b, c})
            list.AddLast(r);
        return list;
    }
};
} // namespace

TEST_F(TListArrayTest, GrowthFollowsTheGrowStep) {
    List list(10);
    EXPECT_EQ(list.AddLast(a), 0);
    EXPECT_EQ(list.ItemCount, 1);
    EXPECT_EQ(list.Items.size(), 11u);
    EXPECT_TRUE(TailIsNull(list));

    // Grow step 0: every append grows to exactly the count, every removal shrinks.
    List tight(0);
    for (int i = 1; i <= 3; ++i) {
        tight.AddLast(a);
        EXPECT_EQ(tight.Items.size(), static_cast<size_t>(i));
    }
    tight.RemoveAt(0);
    EXPECT_EQ(tight.Items.size(), 2u);
}

TEST_F(TListArrayTest, RemovalShrinksOnlyWhenTwoGrowStepsStandEmpty) {
    List list(10);
    list.AddLast(a);
    list.RemoveAt(0);
    EXPECT_EQ(list.ItemCount, 0);
    EXPECT_EQ(list.Items.size(), 11u); // 0 < 11 - 20 is false

    List wide(25); // capacity 26 after one append
    wide.AddLast(a);
    wide.SetGrowStep(2);
    wide.RemoveAt(0);
    EXPECT_EQ(wide.Items.size(), 0u);
}

TEST_F(TListArrayTest, InsertAndRemoveInBothStyles) {
    const struct {
        const char* what;
        std::function<bool(List&)> op;
        bool result;
        const char* after;
    } cases[] = {
        {"AddFirst shift",
         [&](List& l) {
             l.AddFirst(x, 0);
             return true;
         },
         true, "xabc"},
        {"AddFirst swap",
         [&](List& l) {
             l.AddFirst(x, 1);
             return true;
         },
         true, "xbca"},
        {"AddFirst other flag",
         [&](List& l) {
             l.AddFirst(x, 2);
             return true;
         },
         true, "xabc"},
        {"Insert shift", [&](List& l) { return l.Insert(x, 1, 0, 0); }, true, "axbc"},
        {"Insert swap", [&](List& l) { return l.Insert(x, 1, 0, 1); }, true, "axcb"},
        {"Insert at end", [&](List& l) { return l.Insert(x, 3, 0, 0); }, true, "abcx"},
        {"Insert beyond, append", [&](List& l) { return l.Insert(x, 5, 1, 0); }, true, "abcx"},
        {"Insert beyond", [&](List& l) { return l.Insert(x, 5, 0, 0); }, false, "abc"},
        {"Insert negative", [&](List& l) { return l.Insert(x, -1, 1, 0); }, false, "abc"},
        {"RemoveAt swap",
         [&](List& l) {
             l.RemoveAt(0, 1);
             return true;
         },
         true, "cb"},
        {"RemoveAt shift",
         [&](List& l) {
             l.RemoveAt(0, 0);
             return true;
         },
         true, "bc"},
        {"RemoveAt out of range",
         [&](List& l) {
             l.RemoveAt(3);
             l.RemoveAt(-1);
             return true;
         },
         true, "abc"},
        {"Remove absent", [&](List& l) { return l.Remove(x); }, false, "abc"},
        {"Remove", [&](List& l) { return l.Remove(b); }, true, "ac"},
    };
    for (const auto& c : cases) {
        List list = Abc();
        EXPECT_EQ(c.op(list), c.result) << c.what;
        EXPECT_EQ(Names(list), c.after) << c.what;
        EXPECT_TRUE(TailIsNull(list)) << c.what;
    }
}

// Removals that keep the order move the references after the removed one
// down: each object keeps exactly its own references, the removed one is let
// go of (gone when the list held the last one), and nothing is left behind
// the list's end; from the first place, the middle and the last.
TEST_F(TListArrayTest, ARemovalLetsGoOfTheRemovedObjectAndOnlyOfIt) {
    for (const int32_t place : {0, 3, 5}) {
        List list(2);
        std::vector<Ref> kept;
        for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
            kept.push_back(Make(name));
            list.AddLast(kept.back());
        }
        std::weak_ptr<Item> gone = kept[static_cast<size_t>(place)];
        kept[static_cast<size_t>(place)].reset();
        list.RemoveAt(place, 0);
        EXPECT_TRUE(gone.expired()) << place;
        EXPECT_EQ(list.ItemCount, 5) << place;
        EXPECT_TRUE(TailIsNull(list)) << place;
        for (const Ref& r : kept)
            EXPECT_TRUE(!r || r.use_count() == 2) << place << " " << (r ? r->Name : "");
        std::string names = "abcdef";
        names.erase(static_cast<size_t>(place), 1);
        EXPECT_EQ(Names(list), names);
        list.Clear();
        for (const Ref& r : kept)
            EXPECT_TRUE(!r || r.use_count() == 1) << place << " " << (r ? r->Name : "");
    }
}

TEST_F(TListArrayTest, RemoveAllAndIdentity) {
    List list(3);
    list.AddLast(a);
    list.AddLast(b);
    list.AddLast(a);
    EXPECT_TRUE(list.Remove(a, true, 0));
    EXPECT_EQ(Names(list), "b");

    const Ref copyOfB = Make("b"); // equal, but not the same object
    EXPECT_EQ(list.IndexOf(copyOfB), -1);
    EXPECT_EQ(list.IndexOf(b), 0);
}

// A hint is where the search starts, never the answer: below it (the object
// moved down), above it (the list was reordered), at it, beyond the end and
// negative, and absent.
TEST_F(TListArrayTest, ASearchFromAHintFindsTheObjectWhereverItIs) {
    List list = Abc();
    const int32_t placeOfC = 2;
    list.Remove(a);
    EXPECT_EQ(list.IndexOf(c.get(), placeOfC), 1);
    list.SwapIndices(0, 1); // c b
    EXPECT_EQ(list.IndexOf(b.get(), 0), 1);
    EXPECT_EQ(list.IndexOf(c.get(), 0), 0);
    for (const int32_t hint : {-1, 5, INT32_MIN, INT32_MAX})
        EXPECT_EQ(list.IndexOf(b.get(), hint), 1) << hint;
    EXPECT_EQ(list.IndexOf(x.get(), 1), -1);
    EXPECT_EQ(List().IndexOf(x.get(), 0), -1);

    EXPECT_TRUE(list.RemoveNear(c.get(), placeOfC));
    EXPECT_EQ(Names(list), "b");
    EXPECT_FALSE(list.RemoveNear(c.get(), 0));
    EXPECT_TRUE(TailIsNull(list));
}

TEST_F(TListArrayTest, AddAllGrowsByTheLargerOfStepAndShortfall) {
    List list(2);
    list.AddLast(a); // capacity 3
    List more(0);
    for (int i = 0; i < 6; ++i)
        more.AddLast(x);
    list.AddAll(more); // new count 7: 7 + max(2, 7 - 3)
    EXPECT_EQ(list.ItemCount, 7);
    EXPECT_EQ(list.Items.size(), 11u);
    list.AddAll(list); // appending a list to itself doubles it
    EXPECT_EQ(list.ItemCount, 14);
    EXPECT_EQ(Names(list), "axxxxxxaxxxxxx");
    EXPECT_TRUE(TailIsNull(list));
}

TEST_F(TListArrayTest, SortByKeyKeepsTheCapacity) {
    List list(10);
    const int32_t keys[] = {5, INT32_MIN, 7, INT32_MAX, -1, 5};
    for (int32_t k : keys)
        list.AddLast(Make(std::to_string(k), k));
    list.Sort(true);
    std::vector<int32_t> sorted;
    for (int32_t i = 0; i < list.ItemCount; ++i)
        sorted.push_back(list.Items[i]->Key);
    EXPECT_EQ(sorted, (std::vector<int32_t>{INT32_MIN, -1, 5, 5, 7, INT32_MAX}));
    EXPECT_EQ(list.Items.size(), 11u);
    EXPECT_TRUE(TailIsNull(list));

    list.Sort(false);
    EXPECT_EQ(list.Items[0]->Key, INT32_MAX);
    EXPECT_EQ(list.Items[5]->Key, INT32_MIN);
}


TEST_F(TListArrayTest, SortingByUniqueKeysGivesSortsOrderOrLeavesTheListAlone) {
    const auto keyOf = [](const Item& item) { return int64_t{item.Key}; };
    struct Case {
        std::vector<int32_t> keys;
        bool sorts;
    };
    const Case cases[] = {
        {{}, true},
        {{4}, true},
        {{1, 2, 3}, true},
        {{1, 3, 5, 7, 0, 6, 2, 8}, true},     // a sorted head, then an unsorted tail
        {{9, 8, 7, 6, 5}, true},              // no sorted head
        {{INT32_MAX, INT32_MIN, 0}, true},    // the extremes
        {{1, 2, 2, 3}, false},                // equal in the sorted head
        {{1, 5, 3, 3}, false},                // equal in the tail
        {{1, 3, 5, 2, 3}, false},             // equal across head and tail
        {{5, 1, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        List list(10), byKeys(10);
        for (int32_t k : c.keys) {
            const Ref item = Make(std::to_string(k), k);
            list.AddLast(item);
            byKeys.AddLast(item);
        }
        const std::string before = Names(byKeys);
        EXPECT_EQ(byKeys.SortByUniqueKeys(keyOf), c.sorts);
        if (c.sorts) {
            list.Sort(true);
            EXPECT_EQ(Names(byKeys), Names(list));
        } else {
            EXPECT_EQ(Names(byKeys), before) << "left as it was";
        }
        EXPECT_EQ(byKeys.Items.size(), list.Items.size());
        EXPECT_TRUE(TailIsNull(byKeys));
    }

    // A null element: no order is made up for it.
    List holed = Abc();
    holed.Insert(nullptr, 1);
    EXPECT_FALSE(holed.SortByUniqueKeys(keyOf));
    EXPECT_EQ(Names(holed), "a-bc");
}
TEST_F(TListArrayTest, CopySwapsAndConversions) {
    List list = Abc();
    const auto copy = list.Copy();
    EXPECT_EQ(copy->Items.size(), list.Items.size());
    EXPECT_EQ(copy->GrowStep, 10);
    EXPECT_EQ(copy->Items[1], b); // shared, not cloned

    EXPECT_TRUE(list.SwapIndices(1, 1));
    EXPECT_FALSE(list.SwapIndices(0, 3));
    EXPECT_TRUE(list.SwapObjects(a, c));
    EXPECT_FALSE(list.SwapObjects(a, nullptr));
    EXPECT_FALSE(list.SwapObjects(a, x));
    EXPECT_EQ(Names(list), "cba");

    EXPECT_EQ(list.Join(", "), "c, b, a");
    EXPECT_EQ(list.ToText(), "cba");
    EXPECT_EQ(list.ToArray().size(), 3u);

    list.Items[1] = nullptr; // a caller may store null inside the used range
    EXPECT_EQ(list.ToList().size(), 2u);

    const auto taken = List::FromArray({a, b});
    EXPECT_EQ(taken->ItemCount, 2);
    EXPECT_EQ(taken->GrowStep, 10);

    list.Clear();
    EXPECT_EQ(list.ItemCount, 0);
    EXPECT_TRUE(list.Items.empty());
}

TEST_F(TListArrayTest, GrowSteps) {
    List list;
    const int32_t most = List::kMaxGrowStep;
    const struct {
        int32_t in, out;
    } cases[] = {{0, 1}, {-5, 1}, {7, 7}, {most + 1, most}, {INT32_MAX, most}};
    for (const auto& c : cases) {
        list.SetGrowStep(c.in);
        EXPECT_EQ(list.GetGrowStep(), c.out);
    }
    EXPECT_EQ(List::Create(0)->GrowStep, 0);
    EXPECT_EQ(List::Create(-3)->GrowStep, 0);
    // A step from the settings (2^31) once asked 32 GiB for a first element.
    for (int32_t step : {most + 1, 100'000'000, INT32_MAX}) {
        const auto huge = List::Create(step);
        EXPECT_EQ(huge->GrowStep, most);
        huge->AddLast(a);
        EXPECT_EQ(huge->Items.size(), static_cast<size_t>(most) + 1) << step;
    }
}

TEST(SortObjectTest, CompareNeverCallsTwoRecordsEqual) {
    const SortObject low(3), high(10), tie(3);
    const struct {
        const SortObject* self;
        const SortObject* other;
        int32_t result;
    } cases[] = {{&low, &low, 0},    {&low, &tie, 1},   {&tie, &low, 1},
                 {&low, nullptr, 1}, {&low, &high, -7}, {&high, &low, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(c.self->Compare(c.other), c.result);
    // Extreme keys wrap in 32 bits instead of overflowing.
    const SortObject top(INT32_MAX), minusOne(-1);
    EXPECT_EQ(top.Compare(&minusOne), INT32_MIN);
}

TEST(SortObjectTest, CandidateListsSortByKey) {
    TListArray<SortObject> list(5);
    auto ship = std::make_shared<int>(42); // any object can ride along
    const int32_t keys[] = {150, -20, 150, 0, INT32_MIN, INT32_MAX};
    for (int32_t k : keys)
        list.AddLast(std::make_shared<SortObject>(k, ship));
    list.Sort(false); // highest first, as the ranked choices use it
    std::vector<int32_t> order;
    for (int32_t i = 0; i < list.ItemCount; ++i)
        order.push_back(list.Items[i]->Key);
    EXPECT_EQ(order, (std::vector<int32_t>{INT32_MAX, 150, 150, 0, -20, INT32_MIN}));
    EXPECT_EQ(*std::static_pointer_cast<int>(list.Items[0]->Obj), 42);
}
