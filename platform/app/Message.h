#pragma once

#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>

#include <sys/types.h>
#include <vector>

class BString;
struct entry_ref;
struct MessageField;
struct MessageValue;

// Declares the Add/Find/Replace/Has/Get family of one fixed-size field type.
#define KIVREL_MESSAGE_FIELD_FAMILY(Name, Type)                                                    \
	status_t Add##Name(const char* name, Type value);                                              \
	status_t Find##Name(const char* name, Type* value) const;                                      \
	status_t Find##Name(const char* name, int32 index, Type* value) const;                         \
	status_t Replace##Name(const char* name, Type value);                                          \
	status_t Replace##Name(const char* name, int32 index, Type value);                             \
	bool Has##Name(const char* name, int32 index = 0) const;                                       \
	Type Get##Name(const char* name, Type defaultValue) const;                                     \
	Type Get##Name(const char* name, int32 index, Type defaultValue) const;

// A command code and named, typed fields, each holding one or more values. Every value is a
// copy, and copying a message copies everything in it, nested messages included.
//
// Errors leave outputs untouched: B_BAD_VALUE for a null name or output, B_NAME_NOT_FOUND for a
// missing field, B_BAD_TYPE when the field holds another type, B_BAD_INDEX past its last value,
// B_BAD_DATA when raw bytes added under a type do not have that type's form.
//
// A message dropped by a drag carries the screen point of the drop in the B_POINT_TYPE field
// "_drop_point_" and the grab point's offset in "_drop_offset_"; the display server adds both.
class BMessage {
public:
	uint32 what;

	BMessage();
	explicit BMessage(uint32 what);
	BMessage(const BMessage& other);
	BMessage& operator=(const BMessage& other);
	virtual ~BMessage();

	// Fields by type (B_ANY_TYPE for all), counted in the order they were added.
	status_t GetInfo(type_code typeRequested, int32 index, const char** nameFound,
	                 type_code* typeFound, int32* countFound = nullptr) const;
	status_t GetInfo(type_code typeRequested, int32 index, char** nameFound, type_code* typeFound,
	                 int32* countFound = nullptr) const;
	status_t GetInfo(const char* name, type_code* typeFound, int32* countFound = nullptr) const;
	int32 CountNames(type_code type) const;
	bool IsEmpty() const;
	// A code of the platform's own: '_' then three capital letters.
	bool IsSystem() const;
	void PrintToStream() const;
	status_t Rename(const char* oldName, const char* newName);

	bool WasDropped() const;
	// The drop's screen point, and where in the dragged image it was grabbed.
	BPoint DropPoint(BPoint* offset = nullptr) const;

	KIVREL_MESSAGE_FIELD_FAMILY(Int8, int8)
	KIVREL_MESSAGE_FIELD_FAMILY(Int16, int16)
	KIVREL_MESSAGE_FIELD_FAMILY(Int32, int32)
	KIVREL_MESSAGE_FIELD_FAMILY(Int64, int64)
	KIVREL_MESSAGE_FIELD_FAMILY(UInt8, uint8)
	KIVREL_MESSAGE_FIELD_FAMILY(UInt16, uint16)
	KIVREL_MESSAGE_FIELD_FAMILY(UInt32, uint32)
	KIVREL_MESSAGE_FIELD_FAMILY(UInt64, uint64)
	KIVREL_MESSAGE_FIELD_FAMILY(Bool, bool)
	KIVREL_MESSAGE_FIELD_FAMILY(Float, float)
	KIVREL_MESSAGE_FIELD_FAMILY(Double, double)
	KIVREL_MESSAGE_FIELD_FAMILY(Point, BPoint)
	KIVREL_MESSAGE_FIELD_FAMILY(Rect, BRect)

	// The pointer itself is stored; what it points to is the caller's.
	status_t AddPointer(const char* name, const void* pointer);
	status_t FindPointer(const char* name, void** pointer) const;
	status_t FindPointer(const char* name, int32 index, void** pointer) const;
	status_t ReplacePointer(const char* name, const void* pointer);
	status_t ReplacePointer(const char* name, int32 index, const void* pointer);
	bool HasPointer(const char* name, int32 index = 0) const;
	void* GetPointer(const char* name, const void* defaultValue = nullptr) const;

	// Found strings point into the message and live as long as the value.
	status_t AddString(const char* name, const char* string);
	status_t AddString(const char* name, const BString& string);
	status_t FindString(const char* name, const char** string) const;
	status_t FindString(const char* name, int32 index, const char** string) const;
	status_t FindString(const char* name, BString* string) const;
	status_t FindString(const char* name, int32 index, BString* string) const;
	status_t ReplaceString(const char* name, const char* string);
	status_t ReplaceString(const char* name, int32 index, const char* string);
	status_t ReplaceString(const char* name, const BString& string);
	status_t ReplaceString(const char* name, int32 index, const BString& string);
	bool HasString(const char* name, int32 index = 0) const;
	const char* GetString(const char* name, const char* defaultValue = nullptr) const;
	const char* GetString(const char* name, int32 index, const char* defaultValue) const;

	status_t AddRef(const char* name, const entry_ref* ref);
	status_t FindRef(const char* name, entry_ref* ref) const;
	status_t FindRef(const char* name, int32 index, entry_ref* ref) const;
	status_t ReplaceRef(const char* name, const entry_ref* ref);
	status_t ReplaceRef(const char* name, int32 index, const entry_ref* ref);
	bool HasRef(const char* name, int32 index = 0) const;

	status_t AddMessage(const char* name, const BMessage* message);
	status_t FindMessage(const char* name, BMessage* message) const;
	status_t FindMessage(const char* name, int32 index, BMessage* message) const;
	status_t ReplaceMessage(const char* name, const BMessage* message);
	status_t ReplaceMessage(const char* name, int32 index, const BMessage* message);
	bool HasMessage(const char* name, int32 index = 0) const;

	// Raw bytes under any type but B_MESSAGE_TYPE. Found data points into the message.
	status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
	                 bool isFixedSize = true, int32 count = 1);
	status_t FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const;
	status_t FindData(const char* name, type_code type, int32 index, const void** data,
	                  ssize_t* numBytes) const;
	status_t ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes);
	status_t ReplaceData(const char* name, type_code type, int32 index, const void* data,
	                     ssize_t numBytes);
	bool HasData(const char* name, type_code type, int32 index = 0) const;

	// Removes one value; the field goes with its last value.
	status_t RemoveData(const char* name, int32 index = 0);
	status_t RemoveName(const char* name);
	status_t MakeEmpty();

private:
	const MessageField* Field(const char* name) const;
	MessageField* Field(const char* name);
	// The value, or null with the reason in status.
	const MessageValue* Value(const char* name, type_code type, int32 index,
	                          status_t* status) const;
	MessageValue* Value(const char* name, type_code type, int32 index, status_t* status);
	status_t AddBytes(const char* name, type_code type, const void* data, size_t size);
	status_t FindBytes(const char* name, type_code type, int32 index, const void** data,
	                   size_t* size) const;
	status_t ReplaceBytes(const char* name, type_code type, int32 index, const void* data,
	                      size_t size);
	template <typename T> status_t FindFixed(const char*, type_code, int32, T*) const;

	std::vector<MessageField> fFields;
};

#undef KIVREL_MESSAGE_FIELD_FAMILY
