#pragma once

#include <String.h>
#include <SupportDefs.h>

class BBitmap;

// The framework's free-standing utilities; the class serves as a namespace. Its parts:
// zentilBoxes.cpp holds the message boxes and the file error box; zentilText.cpp the number
// texts, the millisecond sleep and the file error text; zentilResources.cpp the bitmaps from the
// resources and from image files.
class zentil {
public:
	// Modal message boxes; each returns the index of the pressed button, counted from 0.
	static int32 OKBox(const char* Output);
	static int32 YesNoBox(const char* Output);
	static int32 YesNoCancelBox(const char* Output);
	static int32 ErrorBox(const char* Output);
	static int32 CBox2(const char* sel1, const char* sel2);
	static int32 CBox3(const char* sel1, const char* sel2, const char* sel3);

	static void WaitMilisecs(int32 wait);

	// Number texts: truncated, never rounded, single precision, always "." as separator.
	static BString StringOutOf(int what);
	static BString fStringOutOf(float what, int dez);

	// Composes the text for a failed file operation and shows it in a box.
	static void ShowFileError(status_t* result);
	// The text ShowFileError shows for a status.
	static BString FileErrorText(status_t result);

	// Bitmaps from the application's resources or from an image file; null when there is none.
	// A resource picture carries the pictures for high-density screens found beside it: the
	// resources of its type with its id plus 1000 times the scale (2 … 4).
	static BBitmap* GetResourceBitmap(const char* file, int32 type, int32 ID);
	static BBitmap* FetchBitmap(const char* filename);
};
