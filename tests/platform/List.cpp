// BList: an ordered list of pointers with index-checked edits.
#include <List.h>

#include <vector>

#include <gtest/gtest.h>

namespace {

// The tests compare items by address, so each number needs one fixed place in memory. Each element
// equals its index, which lets a stored pointer be read back as the number it stands for.
int values[8] = {0, 1, 2, 3, 4, 5, 6, 7};

// Valid for 0 to 7 only. Two calls with the same number give the same pointer, which the lookups
// and removals by pointer rely on.
void* V(int i)
{
	return &values[i];
}

// Dereferences each item as an int, so it suits only lists filled through V, not ones holding
// other types or null.
std::vector<int> Contents(const BList& list)
{
	std::vector<int> result;
	for (int32 i = 0; i < list.CountItems(); i++)
		result.push_back(*static_cast<int*>(list.ItemAt(i)));
	return result;
}

BList ListOf(std::initializer_list<int> items)
{
	BList list;
	for (int i : items)
		list.AddItem(V(i));
	return list;
}

} // namespace

TEST(List, EditsKeepOrderAndRefuseBadIndices)
{
	BList list;
	EXPECT_TRUE(list.IsEmpty());
	EXPECT_EQ(list.FirstItem(), nullptr);
	EXPECT_EQ(list.LastItem(), nullptr);
	EXPECT_TRUE(list.AddItem(V(1)));
	EXPECT_TRUE(list.AddItem(V(3)));
	EXPECT_TRUE(list.AddItem(V(0), 0));
	EXPECT_TRUE(list.AddItem(V(2), 2));
	// An index equal to the count appends: with four items, 4 is accepted. With five items, 6
	// would leave a gap and is refused.
	EXPECT_TRUE(list.AddItem(V(4), 4));
	EXPECT_FALSE(list.AddItem(V(5), 6));
	EXPECT_FALSE(list.AddItem(V(5), -1));
	EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 2, 3, 4}));
	EXPECT_EQ(list.FirstItem(), V(0));
	EXPECT_EQ(list.LastItem(), V(4));
	EXPECT_EQ(list.IndexOf(V(3)), 3);
	EXPECT_EQ(list.IndexOf(V(7)), -1);
	EXPECT_TRUE(list.HasItem(V(2)));

	// The int32 cast selects removal by index, which hands back the removed pointer or null.
	// Removal by pointer answers with a bool instead.
	EXPECT_EQ(list.RemoveItem(int32(1)), V(1));
	EXPECT_EQ(list.RemoveItem(int32(9)), nullptr);
	EXPECT_EQ(list.ItemAt(-1), nullptr);
	// Four items are left after the removal above, so 4 is the first index past the end.
	EXPECT_EQ(list.ItemAt(4), nullptr);
	EXPECT_TRUE(list.RemoveItem(V(3)));
	EXPECT_FALSE(list.RemoveItem(V(3)));
	EXPECT_EQ(Contents(list), (std::vector<int>{0, 2, 4}));
	list.MakeEmpty();
	EXPECT_EQ(list.CountItems(), 0);
}

TEST(List, RemovingAnItemTakesOnlyItsFirstOccurrence)
{
	BList list = ListOf({5, 6, 5});
	EXPECT_TRUE(list.RemoveItem(V(5)));
	EXPECT_EQ(Contents(list), (std::vector<int>{6, 5}));
}

// Each case edits a fresh list of 0, 1, 2, 3. A refused edit must leave that order untouched, so
// the contents are compared for failures too.
TEST(List, RearrangingEdits)
{
	struct Case {
		const char* what;
		bool (*edit)(BList&);
		bool succeeds;
		std::vector<int> after;
	};
	// A moved item ends up at the given index of the finished list: moving 0 to index 2 gives 1,
	// 2, 0, 3. A run that reaches past the end is cut short, so removing 100 items from index 2
	// takes just the last two.
	const Case cases[] = {
	    {"swap", [](BList& l) { return l.SwapItems(0, 3); }, true, {3, 1, 2, 0}},
	    {"swap out of range", [](BList& l) { return l.SwapItems(0, 4); }, false, {0, 1, 2, 3}},
	    {"move forward", [](BList& l) { return l.MoveItem(0, 2); }, true, {1, 2, 0, 3}},
	    {"move back", [](BList& l) { return l.MoveItem(3, 1); }, true, {0, 3, 1, 2}},
	    {"replace", [](BList& l) { return l.ReplaceItem(2, V(7)); }, true, {0, 1, 7, 3}},
	    {"replace out of range",
	     [](BList& l) { return l.ReplaceItem(4, V(7)); },
	     false,
	     {0, 1, 2, 3}},
	    {"remove a run", [](BList& l) { return l.RemoveItems(1, 2); }, true, {0, 3}},
	    {"remove past the end", [](BList& l) { return l.RemoveItems(2, 100); }, true, {0, 1}},
	    {"add a list",
	     [](BList& l) {
		     // This list is destroyed before the result is checked, so the edited list has to hold
		     // the pointers itself.
		     BList more = ListOf({6, 7});
		     return l.AddList(&more, 1);
	     },
	     true,
	     {0, 6, 7, 1, 2, 3}},
	    {"add itself", [](BList& l) { return l.AddList(&l); }, true, {0, 1, 2, 3, 0, 1, 2, 3}},
	};
	for (const Case& c : cases) {
		BList list = ListOf({0, 1, 2, 3});
		EXPECT_EQ(c.edit(list), c.succeeds) << c.what;
		EXPECT_EQ(Contents(list), c.after) << c.what;
	}
}

TEST(List, SortsWithAQsortStyleComparisonKeepingEqualItemsInOrder)
{
	struct Keyed {
		int key;
		int tag;
	};
	Keyed items[] = {{2, 0}, {1, 1}, {2, 2}, {0, 3}, {1, 4}};
	BList list;
	for (Keyed& item : items)
		list.AddItem(&item);
	list.SortItems([](const void* a, const void* b) {
		// As with qsort, the comparison gets the addresses of the list's slots, not the items,
		// hence the extra level of indirection.
		const Keyed* left = *static_cast<Keyed* const*>(a);
		const Keyed* right = *static_cast<Keyed* const*>(b);
		return left->key - right->key;
	});
	std::vector<int> tags;
	for (int32 i = 0; i < list.CountItems(); i++)
		tags.push_back(static_cast<Keyed*>(list.ItemAt(i))->tag);
	// Tags number the items in insertion order. Key 0 has tag 3, key 1 has tags 1 and 4, key 2 has
	// tags 0 and 2; equal keys keep their rising tags.
	EXPECT_EQ(tags, (std::vector<int>{3, 1, 4, 0, 2}));
}

TEST(List, DoForEachStopsWhenTheFunctionSaysSo)
{
	BList list = ListOf({0, 1, 2, 3});
	std::vector<int> seen;
	list.DoForEach(
	    [](void* item, void* argument) {
		    auto* seen = static_cast<std::vector<int>*>(argument);
		    seen->push_back(*static_cast<int*>(item));
		    // Returning true ends the walk. Item 2 is recorded before that, and item 3 is not
		    // visited.
		    return *static_cast<int*>(item) == 2;
	    },
	    &seen);
	EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

TEST(List, CopiesAreIndependent)
{
	BList original = ListOf({0, 1});
	BList copy(original);
	copy.AddItem(V(2));
	original.RemoveItem(int32(0));
	EXPECT_EQ(Contents(copy), (std::vector<int>{0, 1, 2}));
	EXPECT_EQ(Contents(original), (std::vector<int>{1}));
}
