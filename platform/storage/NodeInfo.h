#pragma once

#include <Node.h>

class BBitmap;

enum icon_size {
	B_LARGE_ICON = 32,
	B_MINI_ICON = 16,
};

enum app_verb {
	B_OPEN = 0,
};

// A file's type, the application that opens it and its icons, kept in the node's attributes.
// The type is "user.mime_type", the attribute desktop tools on Linux read.
class BNodeInfo {
public:
	BNodeInfo();
	BNodeInfo(BNode* node);
	virtual ~BNodeInfo();

	status_t SetTo(BNode* node);
	status_t InitCheck() const { return status; }

	// type holds at least B_MIME_TYPE_LENGTH bytes; a null type removes it.
	status_t GetType(char* type) const;
	status_t SetType(const char* type);
	status_t GetPreferredApp(char* signature, app_verb verb = B_OPEN) const;
	status_t SetPreferredApp(const char* signature, app_verb verb = B_OPEN);

	// The icons are B_RGB32 (or B_RGBA32) bitmaps of 32 × 32 and 16 × 16 pixels, kept in the
	// 8-bit colour-mapped form of icon resources (IconColors.h): colours off the map come back
	// as their nearest, and a pixel is either opaque or transparent. A null icon removes it;
	// GetIcon fills a bitmap of that size.
	status_t GetIcon(BBitmap* icon, icon_size which = B_LARGE_ICON) const;
	status_t SetIcon(const BBitmap* icon, icon_size which = B_LARGE_ICON);

private:
	BNode* node = nullptr;
	status_t status = B_NO_INIT;

	status_t ReadString(const char* attribute, char* buffer) const;
	status_t WriteString(const char* attribute, const char* text);
};
