#pragma once

#include <SupportDefs.h>

typedef uint32 translator_id;

// What a translator found a stream to be.
struct translator_info {
	type_code type; // the format of the data, e.g. 'PNG '
	translator_id translator;
	type_code group; // the interchange format it belongs to, e.g. B_TRANSLATOR_BITMAP
	float quality;
	float capability;
	char name[251];
	char MIME[251];
};
