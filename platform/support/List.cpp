/*
 * Keeps untyped pointers in order in a vector and checks indexes before using them, reporting a
 * bad one as false or null. Insertion also accepts the index just past the last item, while
 * removing, replacing, swapping and moving need existing ones. Items are matched by pointer value,
 * not by what they point to.
 */
#include "List.h"

#include <algorithm>

BList::BList(int32 blockSize)
{
	// The block size is only a first reservation; the vector grows by its own rules afterwards.
	if (blockSize > 0)
		fItems.reserve(static_cast<size_t>(blockSize));
}

BList::~BList() = default;

bool BList::AddItem(void* item)
{
	fItems.push_back(item);
	return true;
}

bool BList::AddItem(void* item, int32 index)
{
	if (index < 0 || index > CountItems())
		return false;
	fItems.insert(fItems.begin() + index, item);
	return true;
}

bool BList::AddList(const BList* list)
{
	return list != nullptr && AddList(list, CountItems());
}

bool BList::AddList(const BList* list, int32 index)
{
	if (list == nullptr || index < 0 || index > CountItems())
		return false;
	// A copy first, so that a list may add itself.
	std::vector<void*> added = list->fItems;
	fItems.insert(fItems.begin() + index, added.begin(), added.end());
	return true;
}

bool BList::RemoveItem(void* item)
{
	int32 index = IndexOf(item);
	if (index < 0)
		return false;
	RemoveItem(index);
	return true;
}

void* BList::RemoveItem(int32 index)
{
	if (!ValidIndex(index))
		return nullptr;
	void* item = fItems[index];
	fItems.erase(fItems.begin() + index);
	return item;
}

bool BList::RemoveItems(int32 index, int32 count)
{
	if (!ValidIndex(index) || count < 0)
		return false;
	// The count is capped before the addition so that a huge one cannot overflow int32. With 5
	// items, index 3 and count 10, the end becomes 5 and items 3 and 4 go.
	int32 end = std::min(CountItems(), index + std::min(count, CountItems()));
	fItems.erase(fItems.begin() + index, fItems.begin() + end);
	return true;
}

bool BList::ReplaceItem(int32 index, void* item)
{
	if (!ValidIndex(index))
		return false;
	fItems[index] = item;
	return true;
}

bool BList::SwapItems(int32 indexA, int32 indexB)
{
	if (!ValidIndex(indexA) || !ValidIndex(indexB))
		return false;
	std::swap(fItems[indexA], fItems[indexB]);
	return true;
}

bool BList::MoveItem(int32 fromIndex, int32 toIndex)
{
	if (!ValidIndex(fromIndex) || !ValidIndex(toIndex))
		return false;
	void* item = fItems[fromIndex];
	fItems.erase(fItems.begin() + fromIndex);
	// The target index applies to the list after the removal: moving 0 to 2 in a, b, c, d gives b,
	// c, a, d.
	fItems.insert(fItems.begin() + toIndex, item);
	return true;
}

void BList::MakeEmpty()
{
	fItems.clear();
}

void BList::SortItems(int (*compare)(const void*, const void*))
{
	if (compare == nullptr)
		return;
	// The comparison receives slot addresses, so it must dereference once to reach the item
	// pointer. It also has to order items consistently, as stable_sort requires.
	std::stable_sort(fItems.begin(), fItems.end(),
	                 [compare](void* const& a, void* const& b) { return compare(&a, &b) < 0; });
}

void* BList::ItemAt(int32 index) const
{
	return ValidIndex(index) ? fItems[index] : nullptr;
}

void* BList::FirstItem() const
{
	return fItems.empty() ? nullptr : fItems.front();
}

void* BList::LastItem() const
{
	return fItems.empty() ? nullptr : fItems.back();
}

void* BList::Items() const
{
	// This is the vector's own storage, so the pointer can go stale when items are added.
	return const_cast<void**>(fItems.data());
}

bool BList::HasItem(void* item) const
{
	return IndexOf(item) >= 0;
}

int32 BList::IndexOf(void* item) const
{
	auto found = std::find(fItems.begin(), fItems.end(), item);
	return found == fItems.end() ? -1 : static_cast<int32>(found - fItems.begin());
}

void BList::DoForEach(bool (*function)(void* item))
{
	if (function == nullptr)
		return;
	// Walks a copy, so the function may change the list meanwhile. Items it removes are still
	// visited, and items it adds are not.
	for (void* item : std::vector<void*>(fItems)) {
		if (function(item))
			return;
	}
}

void BList::DoForEach(bool (*function)(void* item, void* argument), void* argument)
{
	if (function == nullptr)
		return;
	// Iterates over a copy for the same reason as the overload above.
	for (void* item : std::vector<void*>(fItems)) {
		if (function(item, argument))
			return;
	}
}
