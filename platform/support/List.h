#pragma once

#include <SupportDefs.h>

#include <vector>

// An ordered list of untyped pointers; the list never owns what they point to.
class BList {
public:
	explicit BList(int32 blockSize = 20);
	BList(const BList& other) = default;
	BList& operator=(const BList& other) = default;
	virtual ~BList();

	bool AddItem(void* item);
	// Index may be CountItems() to append; anything beyond fails.
	bool AddItem(void* item, int32 index);
	bool AddList(const BList* list);
	bool AddList(const BList* list, int32 index);

	// The first occurrence only.
	bool RemoveItem(void* item);
	// The removed item, or null for a bad index.
	void* RemoveItem(int32 index);
	bool RemoveItems(int32 index, int32 count);
	bool ReplaceItem(int32 index, void* item);
	bool SwapItems(int32 indexA, int32 indexB);
	bool MoveItem(int32 fromIndex, int32 toIndex);
	void MakeEmpty();

	// The comparison gets pointers to two list slots, as qsort does; equal items keep their order.
	void SortItems(int (*compare)(const void*, const void*));

	// Null for a bad index.
	void* ItemAt(int32 index) const;
	void* FirstItem() const;
	void* LastItem() const;
	void* Items() const;
	bool HasItem(void* item) const;
	// -1 when absent.
	int32 IndexOf(void* item) const;
	int32 CountItems() const { return static_cast<int32>(fItems.size()); }
	bool IsEmpty() const { return fItems.empty(); }

	// Calls the function on each item in order until it returns true.
	void DoForEach(bool (*function)(void* item));
	void DoForEach(bool (*function)(void* item, void* argument), void* argument);

private:
	bool ValidIndex(int32 index) const { return index >= 0 && index < CountItems(); }

	std::vector<void*> fItems;
};
