/*
 * Keeps a node's type, preferred application and icons as attributes of a node that the caller
 * owns. Text goes through ReadString and WriteString, which bound its length, the latter also
 * checking its form; icons are turned into one byte per pixel and back. The node pointer is set
 * only when SetTo succeeds, so methods test status before they use it, and the node must outlive
 * this object.
 */
#include "NodeInfo.h"

#include <cctype>
#include <cstring>
#include <vector>

#include <Bitmap.h>
#include <IconColors.h>

namespace {

const char* const kTypeAttribute = "mime_type";
const char* const kPreferredAppAttribute = "preferred_app";
const char* const kLargeIconAttribute = "large_icon";
const char* const kMiniIconAttribute = "mini_icon";

// The attribute for an icon size, or null for a size there is no icon of.
const char* IconAttribute(icon_size which)
{
	switch (which) {
	case B_LARGE_ICON:
		return kLargeIconAttribute;
	case B_MINI_ICON:
		return kMiniIconAttribute;
	}
	return nullptr;
}

// Bounds include their last pixel: a 32-pixel icon spans 0 to 31, its IntegerWidth is 31, and 31 +
// 1 equals B_LARGE_ICON. The enum value serves as the side length.
bool FitsIcon(const BBitmap* icon, icon_size which)
{
	BRect bounds = icon->Bounds();
	return icon->IsValid() && (icon->ColorSpace() == B_RGB32 || icon->ColorSpace() == B_RGBA32) &&
	       bounds.IntegerWidth() + 1 == which && bounds.IntegerHeight() + 1 == which;
}

// "supertype/subtype", printable, without spaces, short enough for the callers' buffers.
bool IsValidMimeType(const char* type)
{
	size_t length = std::strlen(type);
	if (length == 0 || length >= B_MIME_TYPE_LENGTH)
		return false;
	const char* slash = std::strchr(type, '/');
	// Exactly one slash with text on both sides: "text/plain" passes, while "/plain", "text/" and
	// "a/b/c" fail.
	if (slash == nullptr || slash == type || slash[1] == '\0' || std::strchr(slash + 1, '/'))
		return false;
	for (const char* c = type; *c != '\0'; c++) {
		unsigned char code = static_cast<unsigned char>(*c);
		if (code <= ' ' || code >= 0x7f)
			return false;
	}
	return true;
}

} // namespace

BNodeInfo::BNodeInfo() = default;

BNodeInfo::BNodeInfo(BNode* node)
{
	SetTo(node);
}

BNodeInfo::~BNodeInfo() = default;

status_t BNodeInfo::SetTo(BNode* newNode)
{
	// Cleared first, so that a failed call does not leave the earlier node in use.
	node = nullptr;
	if (newNode == nullptr)
		return status = B_BAD_VALUE;
	if (newNode->InitCheck() != B_OK)
		return status = newNode->InitCheck();
	node = newNode;
	return status = B_OK;
}

status_t BNodeInfo::ReadString(const char* attribute, char* buffer) const
{
	if (buffer == nullptr)
		return B_BAD_VALUE;
	if (status != B_OK)
		return status;
	attr_info info;
	status_t found = node->GetAttrInfo(attribute, &info);
	if (found != B_OK)
		return found;
	// A value that is too long is an error and is not cut short. The read below is still limited,
	// because the value can grow in between, and one byte stays free for the zero.
	if (info.size >= B_MIME_TYPE_LENGTH)
		return B_BAD_DATA;
	ssize_t read = node->ReadAttr(attribute, B_MIME_STRING_TYPE, 0, buffer, B_MIME_TYPE_LENGTH - 1);
	if (read < 0)
		return static_cast<status_t>(read);
	buffer[read] = '\0';
	// Values written with a terminating zero read the same as those without.
	return B_OK;
}

status_t BNodeInfo::WriteString(const char* attribute, const char* text)
{
	if (status != B_OK)
		return status;
	// Removing what is not there counts as success, so null can be passed repeatedly.
	if (text == nullptr) {
		status_t removed = node->RemoveAttr(attribute);
		return removed == B_ENTRY_NOT_FOUND ? B_OK : removed;
	}
	if (!IsValidMimeType(text))
		return B_BAD_VALUE;
	ssize_t written = node->WriteAttr(attribute, B_MIME_STRING_TYPE, 0, text, std::strlen(text));
	return written < 0 ? static_cast<status_t>(written) : B_OK;
}

status_t BNodeInfo::GetType(char* type) const
{
	return ReadString(kTypeAttribute, type);
}

status_t BNodeInfo::SetType(const char* type)
{
	return WriteString(kTypeAttribute, type);
}

status_t BNodeInfo::GetPreferredApp(char* signature, app_verb verb) const
{
	// B_OPEN is the only verb with an attribute behind it.
	if (verb != B_OPEN)
		return B_BAD_VALUE;
	return ReadString(kPreferredAppAttribute, signature);
}

status_t BNodeInfo::SetPreferredApp(const char* signature, app_verb verb)
{
	if (verb != B_OPEN)
		return B_BAD_VALUE;
	return WriteString(kPreferredAppAttribute, signature);
}

status_t BNodeInfo::SetIcon(const BBitmap* icon, icon_size which)
{
	if (status != B_OK)
		return status;
	const char* attribute = IconAttribute(which);
	if (attribute == nullptr)
		return B_BAD_VALUE;
	if (icon == nullptr) {
		status_t removed = node->RemoveAttr(attribute);
		return removed == B_ENTRY_NOT_FOUND ? B_OK : removed;
	}
	if (!FitsIcon(icon, which))
		return B_BAD_VALUE;
	// One byte per pixel: 1024 for a large icon, 256 for a mini one. GetIcon demands exactly this
	// size.
	std::vector<uint8> indices(static_cast<size_t>(which) * which);
	icon_colors::PixelsToIndices(icon, which, indices.data());
	type_code type = which == B_LARGE_ICON ? 'ICON' : 'MICN';
	ssize_t written = node->WriteAttr(attribute, type, 0, indices.data(), indices.size());
	return written < 0 ? static_cast<status_t>(written) : B_OK;
}

status_t BNodeInfo::GetIcon(BBitmap* icon, icon_size which) const
{
	if (status != B_OK)
		return status;
	const char* attribute = IconAttribute(which);
	if (icon == nullptr || attribute == nullptr || !FitsIcon(icon, which))
		return B_BAD_VALUE;
	std::vector<uint8> indices(static_cast<size_t>(which) * which);
	attr_info info;
	if (status_t found = node->GetAttrInfo(attribute, &info))
		return found;
	if (static_cast<uint64>(info.size) != indices.size())
		return B_BAD_DATA;
	ssize_t read = node->ReadAttr(attribute, 0, 0, indices.data(), indices.size());
	if (read < 0)
		return static_cast<status_t>(read);
	// Checked again after reading, since the attribute can change between the two calls. The
	// bitmap is filled only after this, so a failure leaves its pixels as they were.
	if (static_cast<size_t>(read) != indices.size())
		return B_BAD_DATA;
	icon_colors::IndicesToPixels(indices.data(), which, icon);
	return B_OK;
}
