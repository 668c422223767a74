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
class BNodeInfo
{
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

private:
	BNode* node = nullptr;
	status_t status = B_NO_INIT;

	status_t ReadString(const char* attribute, char* buffer) const;
	status_t WriteString(const char* attribute, const char* text);
};
