/*
 * Keeps one message as a working copy of the desktop's text: the outermost Lock() refills it,
 * callers change it through Data(), and Commit() writes its text out. Unlock() commits nothing, so
 * whatever was put in without a commit is gone at the next outermost Lock().
 */
#include <Clipboard.h>

#include <Errors.h>

#include "TextControlClipboard.h"

namespace {

constexpr const char* kText = "text/plain";

} // namespace

BClipboard* be_clipboard = new BClipboard("system");

BClipboard::BClipboard(const char* name, bool)
    : fName(name != nullptr ? name : ""), fLock("clipboard")
{
}

BClipboard::~BClipboard() = default;

bool BClipboard::Lock()
{
	if (!fLock.Lock())
		return false;
	// The outermost lock only: a nested one keeps what the holder has put in so far.
	if (fLock.CountLocks() == 1)
		Revert();
	return true;
}

void BClipboard::Unlock()
{
	fLock.Unlock();
}

bool BClipboard::IsLocked() const
{
	return fLock.IsLocked();
}

status_t BClipboard::Clear()
{
	if (!IsLocked())
		return B_NOT_ALLOWED;
	fData.MakeEmpty();
	return B_OK;
}

status_t BClipboard::Commit()
{
	if (!IsLocked())
		return B_NOT_ALLOWED;
	const void* text = nullptr;
	ssize_t size = 0;
	// The length must be passed along, since Revert() stores the text without a terminating zero.
	if (fData.FindData(kText, B_MIME_TYPE, &text, &size) == B_OK)
		TextControlClipboard::SetText(std::string(static_cast<const char*>(text), size));
	return B_OK;
}

status_t BClipboard::Revert()
{
	if (!IsLocked())
		return B_NOT_ALLOWED;
	fData.MakeEmpty();
	std::string text = TextControlClipboard::Text();
	// Empty desktop text adds no field, so a lookup then fails instead of finding zero bytes.
	if (!text.empty())
		fData.AddData(kText, B_MIME_TYPE, text.data(), static_cast<ssize_t>(text.size()));
	return B_OK;
}

BMessage* BClipboard::Data() const
{
	return IsLocked() ? &fData : nullptr;
}
