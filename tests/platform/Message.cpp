// BMessage: typed named fields holding copies, several values per name, errors that leave the
// caller's output alone, deep copies, and the drop mark.
#include <AppDefs.h>
#include <EntryRef.h>
#include <Message.h>
#include <String.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// Adds two values of one type, finds them back by index, replaces one, and checks the type code.
template <typename T, typename Add, typename Find, typename Replace>
void ExpectRoundTrip(type_code code, T first, T second, Add add, Find find, Replace replace)
{
	// Both values go in under one name, so they become index 0 and index 1 of a single field, and
	// GetInfo reports a count of 2.
	BMessage message('TEST');
	ASSERT_EQ(add(message, "field", first), B_OK);
	ASSERT_EQ(add(message, "field", second), B_OK);
	type_code type = 0;
	int32 count = 0;
	ASSERT_EQ(message.GetInfo("field", &type, &count), B_OK);
	EXPECT_EQ(type, code);
	EXPECT_EQ(count, 2);
	T found{};
	ASSERT_EQ(find(message, "field", 0, &found), B_OK);
	EXPECT_EQ(found, first);
	ASSERT_EQ(find(message, "field", 1, &found), B_OK);
	EXPECT_EQ(found, second);
	ASSERT_EQ(replace(message, "field", 0, second), B_OK);
	ASSERT_EQ(find(message, "field", 0, &found), B_OK);
	EXPECT_EQ(found, second);
	// Index 2 is one past the last of the two values: replacing never appends.
	EXPECT_EQ(replace(message, "field", 2, first), B_BAD_INDEX);
}

// Pastes Name into the three method names, so Int8 calls AddInt8, FindInt8 and ReplaceInt8. The
// type T is deduced from a and b, which must therefore have exactly the same type.
#define ROUND_TRIP(Name, code, a, b)                                                               \
	ExpectRoundTrip(                                                                               \
	    code, a, b, [](BMessage& m, const char* n, auto v) { return m.Add##Name(n, v); },          \
	    [](BMessage& m, const char* n, int32 i, auto* v) { return m.Find##Name(n, i, v); },        \
	    [](BMessage& m, const char* n, int32 i, auto v) { return m.Replace##Name(n, i, v); })

} // namespace

TEST(Message, EveryFixedTypeRoundTrips)
{
	// The casts matter: a bare -8 is an int, and FindInt8 would then be handed an int pointer. The
	// values include negative ones and, at 1 << 40, one that does not fit in 32 bits, so a lost
	// sign or a cut-off half would show.
	ROUND_TRIP(Int8, B_INT8_TYPE, int8(-8), int8(127));
	ROUND_TRIP(Int16, B_INT16_TYPE, int16(-1600), int16(32000));
	ROUND_TRIP(Int32, B_INT32_TYPE, int32(-32), int32(1) << 30);
	ROUND_TRIP(Int64, B_INT64_TYPE, int64(-64), int64(1) << 40);
	ROUND_TRIP(UInt32, B_UINT32_TYPE, uint32(0xffffffff), uint32(7));
	ROUND_TRIP(Bool, B_BOOL_TYPE, true, false);
	ROUND_TRIP(Float, B_FLOAT_TYPE, 1.5f, -0.25f);
	ROUND_TRIP(Double, B_DOUBLE_TYPE, 1e300, -2.5);
	ROUND_TRIP(Point, B_POINT_TYPE, BPoint(1, 2), BPoint(-3.5f, 4));
	ROUND_TRIP(Rect, B_RECT_TYPE, BRect(0, 0, 9, 9), BRect(1, 2, 3, 4));
	int a = 0;
	int b = 0;
	// Written out without the macro because T must be void*. Deduced from &a it would be int*, and
	// an int** does not convert to the void** that FindPointer takes.
	ExpectRoundTrip<void*>(
	    B_POINTER_TYPE, &a, &b,
	    [](BMessage& m, const char* n, void* v) { return m.AddPointer(n, v); },
	    [](BMessage& m, const char* n, int32 i, void** v) { return m.FindPointer(n, i, v); },
	    [](BMessage& m, const char* n, int32 i, void* v) { return m.ReplacePointer(n, i, v); });
}

TEST(Message, StringsAreCopiedIn)
{
	BMessage message;
	// An array and not a literal, because the test overwrites it after adding.
	char text[] = "parameter";
	ASSERT_EQ(message.AddString("name", text), B_OK);
	ASSERT_EQ(message.AddString("name", BString("second")), B_OK);
	// Both strings have nine characters, so the new text just fits the array. A message that had
	// kept the pointer would now show the change.
	std::strcpy(text, "changed!!");
	const char* found = nullptr;
	ASSERT_EQ(message.FindString("name", &found), B_OK);
	EXPECT_STREQ(found, "parameter");
	BString asString;
	ASSERT_EQ(message.FindString("name", 1, &asString), B_OK);
	EXPECT_STREQ(asString.String(), "second");
	ASSERT_EQ(message.ReplaceString("name", 1, "third"), B_OK);
	EXPECT_STREQ(message.GetString("name", 1, nullptr), "third");
	// A null string is refused, not stored as an empty one.
	EXPECT_EQ(message.AddString("name", static_cast<const char*>(nullptr)), B_BAD_VALUE);
}

TEST(Message, RefsRoundTrip)
{
	BMessage message(B_REFS_RECEIVED);
	entry_ref first("/home/user/matrices", "a.matrix");
	entry_ref second("/tmp", "b");
	ASSERT_EQ(message.AddRef("refs", &first), B_OK);
	ASSERT_EQ(message.AddRef("refs", &second), B_OK);
	entry_ref found;
	ASSERT_EQ(message.FindRef("refs", 1, &found), B_OK);
	EXPECT_EQ(found, second);
	ASSERT_EQ(message.ReplaceRef("refs", 0, &second), B_OK);
	// Without an index the first value is meant, here the one just replaced.
	ASSERT_EQ(message.FindRef("refs", &found), B_OK);
	EXPECT_EQ(found, second);
	EXPECT_TRUE(message.HasRef("refs", 1));
	EXPECT_FALSE(message.HasRef("refs", 2));
}

TEST(Message, FailedFindsReportWhyAndLeaveTheOutputAlone)
{
	BMessage message;
	message.AddInt32("number", 5);
	message.AddString("text", "x");
	struct Case {
		const char* name;
		int32 index;
		status_t expected;
	};
	// The cases are, in order: no such name, a field of another type, an index one past the end, a
	// negative index, and no name at all.
	const Case cases[] = {
	    {"missing", 0, B_NAME_NOT_FOUND}, {"text", 0, B_BAD_TYPE},   {"number", 1, B_BAD_INDEX},
	    {"number", -1, B_BAD_INDEX},      {nullptr, 0, B_BAD_VALUE},
	};
	for (const Case& c : cases) {
		// Set anew for each case to a number that is in no field, so any write by a failing find
		// shows.
		int32 value = 1234;
		EXPECT_EQ(message.FindInt32(c.name, c.index, &value), c.expected) << c.name;
		EXPECT_EQ(value, 1234);
	}
	const char* text = "untouched";
	EXPECT_EQ(message.FindString("number", &text), B_BAD_TYPE);
	EXPECT_STREQ(text, "untouched");
	entry_ref ref("/keep", "me");
	EXPECT_EQ(message.FindRef("text", &ref), B_BAD_TYPE);
	EXPECT_EQ(ref, entry_ref("/keep", "me"));
	BMessage nested('KEEP');
	EXPECT_EQ(message.FindMessage("missing", &nested), B_NAME_NOT_FOUND);
	EXPECT_EQ(nested.what, 'KEEP');
	// The Get form has no status to return and hands back the caller's default instead.
	EXPECT_EQ(message.GetInt32("missing", 77), 77);
	// Has asks for name and type together, so a string field called "text" does not count as an
	// int32.
	EXPECT_FALSE(message.HasInt32("text"));
}

TEST(Message, RawBytesOfTheWrongFormAreRefusedNotOverread)
{
	BMessage message;
	const char unterminated[3] = {'a', 'b', 'c'};
	// AddData takes the bytes as they are, whatever type they claim. Their form is checked only
	// when a typed find reads them, so the add succeeds here and the find fails.
	ASSERT_EQ(message.AddData("text", B_STRING_TYPE, unterminated, sizeof(unterminated)), B_OK);
	const char* text = nullptr;
	EXPECT_EQ(message.FindString("text", &text), B_BAD_DATA);
	EXPECT_EQ(text, nullptr);

	// sizeof counts the closing zero, so this is one complete string with nothing behind it, where
	// a ref needs more.
	const char notARef[] = "no second part";
	ASSERT_EQ(message.AddData("ref", B_REF_TYPE, notARef, sizeof(notARef)), B_OK);
	entry_ref ref;
	EXPECT_EQ(message.FindRef("ref", &ref), B_BAD_DATA);

	// Two bytes under a type that takes four: reading them as an int32 would run past the end of
	// the value.
	const int16 tooShort = 3;
	ASSERT_EQ(message.AddData("number", B_INT32_TYPE, &tooShort, sizeof(tooShort)), B_OK);
	int32 number = 9;
	EXPECT_EQ(message.FindInt32("number", &number), B_BAD_DATA);
	EXPECT_EQ(number, 9);
	EXPECT_EQ(message.AddData("bad", B_RAW_TYPE, "x", -1), B_BAD_VALUE);
}

TEST(Message, RawDataRoundTripsUnderItsTypeCode)
{
	BMessage message;
	// The zero in the middle shows that the given size, and not a terminator, ends the value.
	const uint8 bytes[] = {1, 2, 3, 0, 5};
	ASSERT_EQ(message.AddData("blob", 'BLOB', bytes, sizeof(bytes)), B_OK);
	const void* data = nullptr;
	ssize_t size = 0;
	ASSERT_EQ(message.FindData("blob", 'BLOB', &data, &size), B_OK);
	ASSERT_EQ(size, ssize_t(sizeof(bytes)));
	EXPECT_EQ(std::memcmp(data, bytes, sizeof(bytes)), 0);
	EXPECT_EQ(message.FindData("blob", B_RAW_TYPE, &data, &size), B_BAD_TYPE);
	// B_ANY_TYPE switches off the type check that refused the call above.
	ASSERT_EQ(message.FindData("blob", B_ANY_TYPE, &data, &size), B_OK);
	// Replacing a value by its own bytes, as FindData handed them out.
	ASSERT_EQ(message.ReplaceData("blob", 'BLOB', data, 2), B_OK);
	// The pointer from the earlier find may not outlast the replacement, so the data is looked up
	// again.
	ASSERT_EQ(message.FindData("blob", 'BLOB', &data, &size), B_OK);
	EXPECT_EQ(size, 2);
	// Of 1, 2, 3, 0, 5 the first two bytes remain, so index 1 holds 2.
	EXPECT_EQ(static_cast<const uint8*>(data)[1], 2);
}

TEST(Message, ANameKeepsItsType)
{
	BMessage message;
	ASSERT_EQ(message.AddInt32("value", 1), B_OK);
	// The first value fixes the type of the name. A value of another type is refused without being
	// converted, and the count checked below stays at 1.
	EXPECT_EQ(message.AddFloat("value", 1.0f), B_BAD_TYPE);
	EXPECT_EQ(message.ReplaceFloat("value", 1.0f), B_BAD_TYPE);
	EXPECT_EQ(message.ReplaceInt32("missing", 1), B_NAME_NOT_FOUND);
	int32 count = 0;
	type_code type = 0;
	ASSERT_EQ(message.GetInfo("value", &type, &count), B_OK);
	EXPECT_EQ(type, B_INT32_TYPE);
	EXPECT_EQ(count, 1);
}

TEST(Message, FieldsAreListedByTypeInTheOrderAdded)
{
	BMessage message;
	message.AddInt32("row", 1);
	message.AddString("title", "t");
	message.AddInt32("column", 2);
	message.AddInt32("column", 3);
	// Names are counted, not values: four values were added, but "column" holds two of them.
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);
	EXPECT_EQ(message.CountNames(B_INT32_TYPE), 2);
	EXPECT_EQ(message.CountNames(B_RECT_TYPE), 0);

	const char* name = nullptr;
	type_code type = 0;
	int32 count = 0;
	// The index counts only the fields of the type asked for. Among the int32 fields "row" is 0
	// and "column" is 1, while among all fields 1 is "title".
	ASSERT_EQ(message.GetInfo(B_INT32_TYPE, 1, &name, &type, &count), B_OK);
	EXPECT_STREQ(name, "column");
	EXPECT_EQ(count, 2);
	ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 1, &name, &type), B_OK);
	EXPECT_STREQ(name, "title");
	EXPECT_EQ(type, B_STRING_TYPE);

	name = "untouched";
	// "No such index" and "no such type" are told apart: there are int32 fields, but only two, and
	// there is no rect field at all.
	EXPECT_EQ(message.GetInfo(B_INT32_TYPE, 2, &name, &type), B_BAD_INDEX);
	EXPECT_EQ(message.GetInfo(B_RECT_TYPE, 0, &name, &type), B_BAD_TYPE);
	EXPECT_STREQ(name, "untouched");
	EXPECT_EQ(message.GetInfo("missing", &type), B_NAME_NOT_FOUND);
}

TEST(Message, RemovingValuesAndNames)
{
	BMessage message;
	for (int32 i = 0; i < 3; i++)
		message.AddInt32("n", i);
	message.AddBool("flag", true);
	ASSERT_EQ(message.RemoveData("n", 1), B_OK);
	// From 0, 1, 2 the middle value was removed, so 2 has moved down to index 1.
	EXPECT_EQ(message.GetInt32("n", 1, -1), 2);
	EXPECT_EQ(message.RemoveData("n", 5), B_BAD_INDEX);
	// Without an index the first value goes, so two calls use up the two that are left.
	ASSERT_EQ(message.RemoveData("n"), B_OK);
	ASSERT_EQ(message.RemoveData("n"), B_OK);
	EXPECT_FALSE(message.HasInt32("n")) << "the field goes with its last value";
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 1);
	EXPECT_EQ(message.RemoveName("n"), B_NAME_NOT_FOUND);
	ASSERT_EQ(message.RemoveName("flag"), B_OK);
	EXPECT_TRUE(message.IsEmpty());
	message.AddInt8("x", 1);
	message.MakeEmpty();
	EXPECT_TRUE(message.IsEmpty());
}

TEST(Message, CopiesAreDeepAndIndependent)
{
	BMessage inner('INNR');
	inner.AddString("text", "inner");
	BMessage original('ORIG');
	original.AddInt32("n", 1);
	original.AddMessage("inner", &inner);
	// Changed only after it was added: the copies checked below must still say "inner", which
	// shows that AddMessage took a copy.
	inner.ReplaceString("text", "changed after adding");

	BMessage copy(original);
	BMessage assigned;
	assigned = original;
	original.ReplaceInt32("n", 2);
	BMessage replacement('REPL');
	original.ReplaceMessage("inner", &replacement);

	// Runs the same checks on the copy constructor's result and on the assignment's, after both
	// fields of the original were replaced.
	for (const BMessage* message : {&copy, &assigned}) {
		EXPECT_EQ(message->what, uint32('ORIG'));
		EXPECT_EQ(message->GetInt32("n", 0), 1);
		BMessage found;
		ASSERT_EQ(message->FindMessage("inner", &found), B_OK);
		EXPECT_EQ(found.what, uint32('INNR'));
		EXPECT_STREQ(found.GetString("text", ""), "inner");
	}
}

TEST(Message, AMessageCanTakeInItselfAndItsOwnParts)
{
	BMessage message('SELF');
	message.AddInt32("n", 4);
	// The nested copy must be the message as it was before this call, with "n" but without a "me"
	// of its own.
	ASSERT_EQ(message.AddMessage("me", &message), B_OK);
	// The output is the very message that holds the value, so the value has to be read out before
	// the target is overwritten. Afterwards the message is the nested copy, which is why "me" is
	// gone.
	ASSERT_EQ(message.FindMessage("me", &message), B_OK);
	EXPECT_EQ(message.GetInt32("n", 0), 4);
	EXPECT_FALSE(message.HasMessage("me"));
	message = message;
	EXPECT_EQ(message.GetInt32("n", 0), 4);
}

TEST(Message, DropMark)
{
	BMessage message(B_SIMPLE_DATA);
	EXPECT_FALSE(message.WasDropped());
	// A message counts as dropped because of these fields, not because of its code. DropPoint
	// returns the first and writes the second through its argument.
	message.AddPoint("_drop_point_", BPoint(300, 200));
	message.AddPoint("_drop_offset_", BPoint(5, 6));
	EXPECT_TRUE(message.WasDropped());
	BPoint offset;
	EXPECT_EQ(message.DropPoint(&offset), BPoint(300, 200));
	EXPECT_EQ(offset, BPoint(5, 6));
}

TEST(Message, SystemCodesAreTold)
{
	struct Case {
		uint32 what;
		bool system;
	};
	// A leading underscore does not make a code a system one, as '_lo1' shows, and neither does a
	// low number such as 10.
	const Case cases[] = {
	    {B_QUIT_REQUESTED, true}, {B_MOUSE_DOWN, true}, {B_WINDOW_UPDATE_REQUESTED, true},
	    {B_SIMPLE_DATA, false},   {10, false},          {'_lo1', false},
	};
	for (const Case& c : cases)
		EXPECT_EQ(BMessage(c.what).IsSystem(), c.system) << c.what;
}

TEST(Message, RenameReplacesAFieldOfTheNewName)
{
	BMessage message;
	message.AddInt32("old", 1);
	message.AddString("new", "gone");
	ASSERT_EQ(message.Rename("old", "new"), B_OK);
	// The int32 has taken the place of the string that held the name, so the type of the name has
	// changed too.
	EXPECT_EQ(message.GetInt32("new", 0), 1);
	EXPECT_FALSE(message.HasInt32("old"));
	EXPECT_EQ(message.Rename("absent", "x"), B_NAME_NOT_FOUND);
}
