/*
 * Stores a message as a list of named fields, in the order they were added, where each field has
 * one type code and a list of values. A value is either raw bytes or a nested message. The typed
 * calls for numbers, points, pointers, strings and references turn their value into bytes and go
 * through AddBytes, FindBytes and ReplaceBytes, while nested messages have their own path. Lookups
 * end in Value, which decides between the error codes. Adding creates a field only together with a
 * value, and RemoveData drops a field with its last value, so these calls leave no field empty.
 * Pointers handed out lead into the message's own storage and last only until that part changes.
 */
#include "Message.h"

#include "MessageField.h"

#include <EntryRef.h>
#include <String.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

namespace {

const char* const kDropPointField = "_drop_point_";
const char* const kDropOffsetField = "_drop_offset_";

// Copies instead of casting the pointer, because the bytes have no guaranteed alignment for T. The
// caller must have checked that sizeof(T) bytes are there.
template <typename T> T FromBytes(const void* data)
{
	static_assert(std::is_trivially_copyable_v<T>);
	T value;
	std::memcpy(&value, data, sizeof(T));
	return value;
}

// A reference travels as "folder\0leaf\0".
std::vector<uint8> FlattenRef(const entry_ref& ref)
{
	// Folder "/a" with leaf "b" becomes five bytes: '/', 'a', 0, 'b', 0. The zeros are the only
	// separators, so UnflattenRef can split the text again without stored lengths.
	std::vector<uint8> bytes(ref.directoryPath.begin(), ref.directoryPath.end());
	bytes.push_back(0);
	bytes.insert(bytes.end(), ref.leafName.begin(), ref.leafName.end());
	bytes.push_back(0);
	return bytes;
}

// Accepts exactly two zeros, the second being the last byte. "a\0" fails because no second zero
// follows, and "a\0b\0c\0" fails because the second one is not at the end. The reference is
// written only after both tests, so bad data leaves it as it was.
bool UnflattenRef(const void* data, size_t size, entry_ref* ref)
{
	const char* text = static_cast<const char*>(data);
	const char* end = text + size;
	const char* firstZero = std::find(text, end, '\0');
	if (firstZero == end)
		return false;
	const char* secondZero = std::find(firstZero + 1, end, '\0');
	if (secondZero != end - 1)
		return false;
	ref->directoryPath.assign(text, firstZero);
	ref->leafName.assign(firstZero + 1, secondZero);
	return true;
}

bool IsTerminatedString(const void* data, size_t size)
{
	// The first zero must also be the last byte. "ab" with its zero has size 3 and the zero at
	// offset 2, which passes; a zero further inside fails, as does an empty value, which must not
	// reach the subtraction.
	return size > 0 && std::memchr(data, '\0', size) == static_cast<const char*>(data) + size - 1;
}

void PrintValue(type_code type, const MessageValue& value)
{
	const uint8* data = value.bytes.data();
	size_t size = value.bytes.size();
	switch (type) {
	case B_INT32_TYPE:
		// AddData can store any number of bytes under this type code, so the size is checked
		// before reading. A value that does not fit its type falls through to the plain byte count
		// at the end.
		if (size == sizeof(int32)) {
			std::printf("%" PRId32, FromBytes<int32>(data));
			return;
		}
		break;
	case B_FLOAT_TYPE:
		if (size == sizeof(float)) {
			std::printf("%g", FromBytes<float>(data));
			return;
		}
		break;
	case B_STRING_TYPE:
		if (IsTerminatedString(data, size)) {
			std::printf("\"%s\"", reinterpret_cast<const char*>(data));
			return;
		}
		break;
	case B_MESSAGE_TYPE:
		if (value.message) {
			// Recurses through the nested message's own printing, which starts its lines with a
			// single tab whatever the depth.
			value.message->PrintToStream();
			return;
		}
		break;
	default:
		break;
	}
	std::printf("%zu bytes", size);
}

void PrintCode(uint32 code)
{
	// The highest byte comes first, so 0x41424344 prints as 'ABCD'. One unprintable byte is enough
	// to show the whole code in hex: 1 prints as 0x00000001.
	char text[5] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
	                static_cast<char>(code >> 8), static_cast<char>(code), 0};
	bool printable = std::all_of(text, text + 4, [](char c) { return std::isprint(c); });
	if (printable)
		std::printf("'%s'", text);
	else
		std::printf("0x%08" PRIx32, code);
}

} // namespace

BMessage::BMessage() : BMessage(0) {}

BMessage::BMessage(uint32 what) : what(what) {}

BMessage::BMessage(const BMessage& other) = default;

BMessage& BMessage::operator=(const BMessage& other)
{
	if (this != &other) {
		// Copy first: the other message may be nested inside this one.
		std::vector<MessageField> copy = other.fFields;
		// Read before the fields are replaced: that destroys the old fields, and with them the
		// other message if it was nested here.
		what = other.what;
		fFields = std::move(copy);
	}
	return *this;
}

BMessage::~BMessage() = default;

const MessageField* BMessage::Field(const char* name) const
{
	if (name == nullptr)
		return nullptr;
	// A linear search that stops at the first match. The result points into fFields, so adding or
	// removing a field can invalidate it.
	for (const MessageField& field : fFields) {
		if (field.name == name)
			return &field;
	}
	return nullptr;
}

MessageField* BMessage::Field(const char* name)
{
	// Casting const away is sound because this overload runs only on a message that is not const.
	return const_cast<MessageField*>(static_cast<const BMessage*>(this)->Field(name));
}

// Finds one value and writes the status in either case, so status must not be null. The order of
// tests decides the error: name, then field, then type, then index. A null name is tested first
// because Field returns null for it too, which would otherwise read as a missing name. With two
// values stored, index 2 gives B_BAD_INDEX.
const MessageValue* BMessage::Value(const char* name, type_code type, int32 index,
                                    status_t* status) const
{
	const MessageField* field = Field(name);
	if (name == nullptr)
		*status = B_BAD_VALUE;
	else if (field == nullptr)
		*status = B_NAME_NOT_FOUND;
	else if (type != B_ANY_TYPE && field->type != type)
		*status = B_BAD_TYPE;
	else if (index < 0 || index >= static_cast<int32>(field->values.size()))
		*status = B_BAD_INDEX;
	else
		*status = B_OK;
	return *status == B_OK ? &field->values[index] : nullptr;
}

MessageValue* BMessage::Value(const char* name, type_code type, int32 index, status_t* status)
{
	return const_cast<MessageValue*>(
	    static_cast<const BMessage*>(this)->Value(name, type, index, status));
}

status_t BMessage::GetInfo(type_code typeRequested, int32 index, const char** nameFound,
                           type_code* typeFound, int32* countFound) const
{
	if (index < 0)
		return B_BAD_INDEX;
	// The index counts only fields of the requested type. With an int32 "a", a string "b" and an
	// int32 "c", asking for int32 at index 1 skips "b" and finds "c"; index 2 gives B_BAD_INDEX.
	// If no field has the type the result is B_BAD_TYPE, which an empty message also gives for
	// B_ANY_TYPE.
	bool anyOfType = false;
	int32 seen = 0;
	for (const MessageField& field : fFields) {
		if (typeRequested != B_ANY_TYPE && field.type != typeRequested)
			continue;
		anyOfType = true;
		if (seen++ != index)
			continue;
		// Each result is optional. The name is not copied: it points into the field and is lost
		// when the field is renamed or removed.
		if (nameFound != nullptr)
			*nameFound = field.name.c_str();
		if (typeFound != nullptr)
			*typeFound = field.type;
		if (countFound != nullptr)
			*countFound = static_cast<int32>(field.values.size());
		return B_OK;
	}
	return anyOfType ? B_BAD_INDEX : B_BAD_TYPE;
}

status_t BMessage::GetInfo(type_code typeRequested, int32 index, char** nameFound,
                           type_code* typeFound, int32* countFound) const
{
	const char* name = nullptr;
	// The address of a const char* selects the other overload, so this does not call itself. The
	// caller gets the field's own text and must neither free nor change it.
	status_t status = GetInfo(typeRequested, index, &name, typeFound, countFound);
	if (status == B_OK && nameFound != nullptr)
		*nameFound = const_cast<char*>(name);
	return status;
}

status_t BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const
{
	if (name == nullptr)
		return B_BAD_VALUE;
	const MessageField* field = Field(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (typeFound != nullptr)
		*typeFound = field->type;
	if (countFound != nullptr)
		*countFound = static_cast<int32>(field->values.size());
	return B_OK;
}

int32 BMessage::CountNames(type_code type) const
{
	// Counts fields, not values: a name holding three values counts once.
	return static_cast<int32>(std::count_if(fFields.begin(), fFields.end(), [type](const auto& f) {
		return type == B_ANY_TYPE || f.type == type;
	}));
}

bool BMessage::IsEmpty() const
{
	return fFields.empty();
}

bool BMessage::IsSystem() const
{
	// Takes one byte of the code, the first character being at shift 24. '_ABC' is a system code;
	// '_AB1' is not, since the remaining three must be upper-case letters.
	auto byte = [this](int shift) { return static_cast<char>((what >> shift) & 0xff); };
	if (byte(24) != '_')
		return false;
	for (int shift : {16, 8, 0}) {
		// The cast keeps bytes above 127 from becoming negative, for which isupper is undefined.
		if (!std::isupper(static_cast<unsigned char>(byte(shift))))
			return false;
	}
	return true;
}

void BMessage::PrintToStream() const
{
	std::printf("BMessage(");
	PrintCode(what);
	std::printf(") {\n");
	for (const MessageField& field : fFields) {
		// Each value gets its own line with its index, so a field with two values prints its name
		// twice.
		for (size_t i = 0; i < field.values.size(); i++) {
			std::printf("\t%s[%zu] ", field.name.c_str(), i);
			PrintCode(field.type);
			std::printf(" = ");
			PrintValue(field.type, field.values[i]);
			std::printf("\n");
		}
	}
	std::printf("}\n");
}

status_t BMessage::Rename(const char* oldName, const char* newName)
{
	if (oldName == nullptr || newName == nullptr)
		return B_BAD_VALUE;
	// The old name is looked up before anything is removed, so renaming a missing field leaves a
	// field that already has the new name untouched.
	MessageField* field = Field(oldName);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	// Without this return the removal below would delete the very field being renamed.
	if (std::strcmp(oldName, newName) == 0)
		return B_OK;
	// Either name may point into a field that the removal below moves.
	std::string from(oldName);
	std::string to(newName);
	// A field that already has the new name is dropped with all its values. Usually there is none,
	// so the result is ignored.
	RemoveName(to.c_str());
	// Looked up again because the erase may have shifted the fields, which leaves the earlier
	// pointer stale. It is still found, since the two names differ.
	Field(from.c_str())->name = to;
	return B_OK;
}

bool BMessage::WasDropped() const
{
	// The point field alone marks a dropped message; the offset is not asked for.
	return HasPoint(kDropPointField);
}

BPoint BMessage::DropPoint(BPoint* offset) const
{
	// A missing field yields a default BPoint, so a caller who must tell that from a real point
	// asks WasDropped first.
	if (offset != nullptr)
		*offset = GetPoint(kDropOffsetField, BPoint());
	return GetPoint(kDropPointField, BPoint());
}

// ---- bytes: the one place that adds, finds and replaces ----

status_t BMessage::AddBytes(const char* name, type_code type, const void* data, size_t size)
{
	// Null data is allowed with size 0 and stores an empty value.
	if (name == nullptr || (data == nullptr && size > 0))
		return B_BAD_VALUE;
	MessageField* field = Field(name);
	// A field keeps the type of its first value; adding another type under the same name fails and
	// changes nothing.
	if (field != nullptr && field->type != type)
		return B_BAD_TYPE;
	if (field == nullptr) {
		fFields.push_back(MessageField{name, type, {}});
		// Taken only after push_back, which may have moved the whole list.
		field = &fFields.back();
	}
	MessageValue value;
	const uint8* bytes = static_cast<const uint8*>(data);
	value.bytes.assign(bytes, bytes + size);
	field->values.push_back(std::move(value));
	return B_OK;
}

status_t BMessage::FindBytes(const char* name, type_code type, int32 index, const void** data,
                             size_t* size) const
{
	status_t status;
	const MessageValue* value = Value(name, type, index, &status);
	if (value == nullptr)
		return status;
	// A nested message has no bytes to give. The type test in Value does not catch this when the
	// caller asked for B_ANY_TYPE.
	if (value->message)
		return B_BAD_TYPE;
	*data = value->bytes.data();
	*size = value->bytes.size();
	return B_OK;
}

status_t BMessage::ReplaceBytes(const char* name, type_code type, int32 index, const void* data,
                                size_t size)
{
	if (data == nullptr && size > 0)
		return B_BAD_VALUE;
	status_t status;
	// Only an existing value is replaced; a missing name or index is an error and adds nothing.
	// The new bytes may differ in number from the old.
	MessageValue* value = Value(name, type, index, &status);
	if (value == nullptr)
		return status;
	// The data may be this very value's, as FindData gave it.
	const uint8* bytes = static_cast<const uint8*>(data);
	std::vector<uint8> copy(bytes, bytes + size);
	value->bytes = std::move(copy);
	return B_OK;
}

// Reads a value of fixed size. On any failure the caller's variable keeps what it held, and the
// Get calls rely on that to return their default.
template <typename T>
status_t BMessage::FindFixed(const char* name, type_code type, int32 index, T* value) const
{
	if (value == nullptr)
		return B_BAD_VALUE;
	const void* data = nullptr;
	size_t size = 0;
	status_t status = FindBytes(name, type, index, &data, &size);
	if (status != B_OK)
		return status;
	// The type code does not guarantee the length: two bytes added with AddData as B_INT32_TYPE
	// give B_BAD_DATA here instead of a read past their end.
	if (size != sizeof(T))
		return B_BAD_DATA;
	*value = FromBytes<T>(data);
	return B_OK;
}

// Defines the eight typed calls for one type. Forms without an index use index 0. Type must be
// trivially copyable, which FromBytes enforces at compile time, because the value is stored as its
// plain memory. Get starts from the default and ignores the status, so a missing field, a wrong
// type and a bad index all return the default; use Find to tell them apart.
#define KIVREL_MESSAGE_FIELD_FAMILY_BODY(Name, Type, TypeCode)                                     \
	status_t BMessage::Add##Name(const char* name, Type value)                                     \
	{                                                                                              \
		return AddBytes(name, TypeCode, &value, sizeof(Type));                                     \
	}                                                                                              \
	status_t BMessage::Find##Name(const char* name, Type* value) const                             \
	{                                                                                              \
		return FindFixed(name, TypeCode, 0, value);                                                \
	}                                                                                              \
	status_t BMessage::Find##Name(const char* name, int32 index, Type* value) const                \
	{                                                                                              \
		return FindFixed(name, TypeCode, index, value);                                            \
	}                                                                                              \
	status_t BMessage::Replace##Name(const char* name, Type value)                                 \
	{                                                                                              \
		return ReplaceBytes(name, TypeCode, 0, &value, sizeof(Type));                              \
	}                                                                                              \
	status_t BMessage::Replace##Name(const char* name, int32 index, Type value)                    \
	{                                                                                              \
		return ReplaceBytes(name, TypeCode, index, &value, sizeof(Type));                          \
	}                                                                                              \
	bool BMessage::Has##Name(const char* name, int32 index) const                                  \
	{                                                                                              \
		Type value;                                                                                \
		return FindFixed(name, TypeCode, index, &value) == B_OK;                                   \
	}                                                                                              \
	Type BMessage::Get##Name(const char* name, Type defaultValue) const                            \
	{                                                                                              \
		return Get##Name(name, 0, defaultValue);                                                   \
	}                                                                                              \
	Type BMessage::Get##Name(const char* name, int32 index, Type defaultValue) const               \
	{                                                                                              \
		Type value = defaultValue;                                                                 \
		FindFixed(name, TypeCode, index, &value);                                                  \
		return value;                                                                              \
	}

// No conversion happens between these types: a value added with AddInt32 is not found by
// FindInt64, which reports B_BAD_TYPE.
KIVREL_MESSAGE_FIELD_FAMILY_BODY(Int8, int8, B_INT8_TYPE)
KIVREL_MESSAGE_FIELD_FAMILY_BODY(Int16, int16, B_INT16_TYPE)
KIVREL_MESSAGE_FIELD_FAMILY_BODY(Int32, int32, B_INT32_TYPE)
KIVREL_MESSAGE_FIELD_FAMILY_BODY(Int64, int64, B_INT64_TYPE)
KIVREL_MESSAGE_FIELD_FAMILY_BODY(UInt8, uint8, B_UINT8_TYPE)
KIVREL_MESSAGE_FIELD_FAMILY_BODY(UInt16, uint16, B_UINT16_TYPE)
KIVREL_MESSAGE_FIELD_FAMILY_BODY(UInt32, uint32, B_UINT32_TYPE)
KIVREL_MESSAGE_FIELD_FAMILY_BODY(UInt64, uint64, B_UINT64_TYPE)
KIVREL_MESSAGE_FIELD_FAMILY_BODY(Bool, bool, B_BOOL_TYPE)
KIVREL_MESSAGE_FIELD_FAMILY_BODY(Float, float, B_FLOAT_TYPE)
KIVREL_MESSAGE_FIELD_FAMILY_BODY(Double, double, B_DOUBLE_TYPE)
KIVREL_MESSAGE_FIELD_FAMILY_BODY(Point, BPoint, B_POINT_TYPE)
KIVREL_MESSAGE_FIELD_FAMILY_BODY(Rect, BRect, B_RECT_TYPE)

#undef KIVREL_MESSAGE_FIELD_FAMILY_BODY

// ---- pointers ----

status_t BMessage::AddPointer(const char* name, const void* pointer)
{
	// Stores the address itself, hence &pointer, and not what it points to. The message does not
	// own the target, and a copy of the message carries the same address.
	return AddBytes(name, B_POINTER_TYPE, &pointer, sizeof(pointer));
}

status_t BMessage::FindPointer(const char* name, void** pointer) const
{
	return FindFixed(name, B_POINTER_TYPE, 0, pointer);
}

status_t BMessage::FindPointer(const char* name, int32 index, void** pointer) const
{
	return FindFixed(name, B_POINTER_TYPE, index, pointer);
}

status_t BMessage::ReplacePointer(const char* name, const void* pointer)
{
	return ReplacePointer(name, 0, pointer);
}

status_t BMessage::ReplacePointer(const char* name, int32 index, const void* pointer)
{
	return ReplaceBytes(name, B_POINTER_TYPE, index, &pointer, sizeof(pointer));
}

bool BMessage::HasPointer(const char* name, int32 index) const
{
	void* pointer;
	return FindPointer(name, index, &pointer) == B_OK;
}

void* BMessage::GetPointer(const char* name, const void* defaultValue) const
{
	// A failed FindPointer leaves this preset in place, so the default comes back for a missing
	// field.
	void* pointer = const_cast<void*>(defaultValue);
	FindPointer(name, &pointer);
	return pointer;
}

// ---- strings ----

status_t BMessage::AddString(const char* name, const char* string)
{
	// Tested here because strlen needs a real string before AddBytes gets to check anything.
	if (string == nullptr)
		return B_BAD_VALUE;
	// The closing zero is stored too, so "abc" takes four bytes and an empty string takes one.
	// FindString needs it to hand out the bytes as a C string.
	return AddBytes(name, B_STRING_TYPE, string, std::strlen(string) + 1);
}

status_t BMessage::AddString(const char* name, const BString& string)
{
	return AddString(name, string.String());
}

status_t BMessage::FindString(const char* name, const char** string) const
{
	return FindString(name, 0, string);
}

status_t BMessage::FindString(const char* name, int32 index, const char** string) const
{
	if (string == nullptr)
		return B_BAD_VALUE;
	const void* data = nullptr;
	size_t size = 0;
	status_t status = FindBytes(name, B_STRING_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	// AddData can store text without its zero under this type; that gives B_BAD_DATA rather than a
	// pointer to a string without an end.
	if (!IsTerminatedString(data, size))
		return B_BAD_DATA;
	*string = static_cast<const char*>(data);
	return B_OK;
}

status_t BMessage::FindString(const char* name, BString* string) const
{
	return FindString(name, 0, string);
}

status_t BMessage::FindString(const char* name, int32 index, BString* string) const
{
	if (string == nullptr)
		return B_BAD_VALUE;
	const char* text = nullptr;
	status_t status = FindString(name, index, &text);
	// The BString takes a copy of the text, so unlike the const char* form it stays valid when the
	// message changes.
	if (status == B_OK)
		*string = text;
	return status;
}

status_t BMessage::ReplaceString(const char* name, const char* string)
{
	return ReplaceString(name, 0, string);
}

status_t BMessage::ReplaceString(const char* name, int32 index, const char* string)
{
	if (string == nullptr)
		return B_BAD_VALUE;
	return ReplaceBytes(name, B_STRING_TYPE, index, string, std::strlen(string) + 1);
}

status_t BMessage::ReplaceString(const char* name, const BString& string)
{
	return ReplaceString(name, 0, string.String());
}

status_t BMessage::ReplaceString(const char* name, int32 index, const BString& string)
{
	return ReplaceString(name, index, string.String());
}

bool BMessage::HasString(const char* name, int32 index) const
{
	const char* string;
	return FindString(name, index, &string) == B_OK;
}

const char* BMessage::GetString(const char* name, const char* defaultValue) const
{
	return GetString(name, 0, defaultValue);
}

const char* BMessage::GetString(const char* name, int32 index, const char* defaultValue) const
{
	// Returns either the caller's own default or text inside the message, which lasts only until
	// that value is replaced or removed.
	const char* string = defaultValue;
	FindString(name, index, &string);
	return string;
}

// ---- file references ----

status_t BMessage::AddRef(const char* name, const entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	std::vector<uint8> bytes = FlattenRef(*ref);
	// AddBytes copies the flattened form, so the temporary vector may go afterwards.
	return AddBytes(name, B_REF_TYPE, bytes.data(), bytes.size());
}

status_t BMessage::FindRef(const char* name, entry_ref* ref) const
{
	return FindRef(name, 0, ref);
}

status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	const void* data = nullptr;
	size_t size = 0;
	status_t status = FindBytes(name, B_REF_TYPE, index, &data, &size);
	if (status != B_OK)
		return status;
	// Decoded into a local first, so the caller's reference changes only on success.
	entry_ref found;
	if (!UnflattenRef(data, size, &found))
		return B_BAD_DATA;
	*ref = found;
	return B_OK;
}

status_t BMessage::ReplaceRef(const char* name, const entry_ref* ref)
{
	return ReplaceRef(name, 0, ref);
}

status_t BMessage::ReplaceRef(const char* name, int32 index, const entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	std::vector<uint8> bytes = FlattenRef(*ref);
	return ReplaceBytes(name, B_REF_TYPE, index, bytes.data(), bytes.size());
}

bool BMessage::HasRef(const char* name, int32 index) const
{
	entry_ref ref;
	// Decodes the reference in full, so bytes of this type that do not split into folder and leaf
	// count as absent here, although HasData finds them.
	return FindRef(name, index, &ref) == B_OK;
}

// ---- nested messages ----

status_t BMessage::AddMessage(const char* name, const BMessage* message)
{
	if (name == nullptr || message == nullptr)
		return B_BAD_VALUE;
	// Copied before the field may move, since the message may be nested in this one.
	MessageValue value;
	// A deep copy, so later changes to the caller's message do not show here. Adding a message to
	// itself works too: the copy holds its content from before the new field.
	value.message = std::make_unique<BMessage>(*message);
	MessageField* field = Field(name);
	if (field != nullptr && field->type != B_MESSAGE_TYPE)
		return B_BAD_TYPE;
	if (field == nullptr) {
		fFields.push_back(MessageField{name, B_MESSAGE_TYPE, {}});
		field = &fFields.back();
	}
	field->values.push_back(std::move(value));
	return B_OK;
}

status_t BMessage::FindMessage(const char* name, BMessage* message) const
{
	return FindMessage(name, 0, message);
}

status_t BMessage::FindMessage(const char* name, int32 index, BMessage* message) const
{
	if (message == nullptr)
		return B_BAD_VALUE;
	status_t status;
	const MessageValue* value = Value(name, B_MESSAGE_TYPE, index, &status);
	// Dereferenced without a test, which relies on each value of this type holding a message. The
	// destination may even be the message being searched, because the assignment copies the fields
	// before it replaces its own.
	if (value != nullptr)
		*message = *value->message;
	return status;
}

status_t BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
	return ReplaceMessage(name, 0, message);
}

status_t BMessage::ReplaceMessage(const char* name, int32 index, const BMessage* message)
{
	if (message == nullptr)
		return B_BAD_VALUE;
	status_t status;
	MessageValue* value = Value(name, B_MESSAGE_TYPE, index, &status);
	// The copy is complete before the old nested message is destroyed, so the source may be that
	// old message itself.
	if (value != nullptr)
		value->message = std::make_unique<BMessage>(*message);
	return status;
}

bool BMessage::HasMessage(const char* name, int32 index) const
{
	status_t status;
	// Only looks the value up, which spares the deep copy FindMessage makes.
	return Value(name, B_MESSAGE_TYPE, index, &status) != nullptr;
}

// ---- raw data ----

status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
                           bool, int32)
{
	// Checked before the cast, since -1 would become a huge size_t. The last two parameters are
	// unnamed and have no effect.
	if (numBytes < 0)
		return B_BAD_VALUE;
	// Raw bytes under this type would make a value without a nested message, which FindMessage
	// would then dereference.
	if (type == B_MESSAGE_TYPE)
		return B_BAD_TYPE;
	return AddBytes(name, type, data, static_cast<size_t>(numBytes));
}

status_t BMessage::FindData(const char* name, type_code type, const void** data,
                            ssize_t* numBytes) const
{
	return FindData(name, type, 0, data, numBytes);
}

status_t BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
                            ssize_t* numBytes) const
{
	// Both results are required here, unlike in GetInfo.
	if (data == nullptr || numBytes == nullptr)
		return B_BAD_VALUE;
	const void* found = nullptr;
	size_t size = 0;
	status_t status = FindBytes(name, type, index, &found, &size);
	if (status != B_OK)
		return status;
	*data = found;
	*numBytes = static_cast<ssize_t>(size);
	return B_OK;
}

status_t BMessage::ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes)
{
	return ReplaceData(name, type, 0, data, numBytes);
}

status_t BMessage::ReplaceData(const char* name, type_code type, int32 index, const void* data,
                               ssize_t numBytes)
{
	if (numBytes < 0)
		return B_BAD_VALUE;
	if (type == B_MESSAGE_TYPE)
		return B_BAD_TYPE;
	return ReplaceBytes(name, type, index, data, static_cast<size_t>(numBytes));
}

bool BMessage::HasData(const char* name, type_code type, int32 index) const
{
	status_t status;
	// Asks Value rather than FindBytes, so a nested message counts as present, although FindData
	// refuses to return it.
	return Value(name, type, index, &status) != nullptr;
}

// ---- removing ----

status_t BMessage::RemoveData(const char* name, int32 index)
{
	status_t status;
	// Checks name and index in one go, so the field found next exists and the erase stays in
	// range.
	if (Value(name, B_ANY_TYPE, index, &status) == nullptr)
		return status;
	MessageField* field = Field(name);
	// Later values move down by one: after index 1 is removed from 10, 20, 30, index 1 holds 30. A
	// loop that removes several values should run from the highest index.
	field->values.erase(field->values.begin() + index);
	if (field->values.empty())
		return RemoveName(name);
	return B_OK;
}

status_t BMessage::RemoveName(const char* name)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	std::string wanted(name);
	auto found = std::find_if(fFields.begin(), fFields.end(),
	                          [&](const MessageField& field) { return field.name == wanted; });
	if (found == fFields.end())
		return B_NAME_NOT_FOUND;
	// Later fields move down as well, so indexes used with GetInfo shift and field pointers taken
	// earlier no longer hold.
	fFields.erase(found);
	return B_OK;
}

status_t BMessage::MakeEmpty()
{
	// Only the fields go; the what code stays as it was.
	fFields.clear();
	return B_OK;
}
