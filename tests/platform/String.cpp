// BString: a text that is never null, whose edits stay inside the string, and whose number
// output does not depend on the locale.
#include <String.h>

#include "CommaLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

using kivrel_test::CommaLocale;

// Checks BString through its construction, edits, searches, comparisons, copies, direct buffer
// access and number output. Most tests run a table of small cases, each with a known result, and
// stress the edges: null text, negative or too large offsets and counts, and arguments that point
// into the string being changed. Lengths and offsets count bytes, except in CountChars, which
// counts UTF-8 characters. The number test runs with a CommaLocale in place, to show that output
// keeps its decimal point.
TEST(String, ConstructionNeverGivesANullText)
{
	EXPECT_STREQ(BString().String(), "");
	EXPECT_STREQ(BString(nullptr).String(), "");
	EXPECT_STREQ(BString(nullptr, 5).String(), "");
	EXPECT_STREQ(BString("matrix", 3).String(), "mat");
	// The length is an upper limit: copying ends at the terminator, so 10 still gives two bytes,
	// and a negative length gives none.
	EXPECT_STREQ(BString("ab", 10).String(), "ab");
	EXPECT_STREQ(BString("ab", -1).String(), "");
	EXPECT_TRUE(BString().IsEmpty());
	EXPECT_EQ(BString("abc").Length(), 3);

	BString original("one");
	BString copy(original);
	// Appending to the copy must not show through in the original, even if the two share their
	// text until one changes.
	copy << " two";
	EXPECT_STREQ(original.String(), "one");
	EXPECT_STREQ(copy.String(), "one two");

	BString moved(std::move(copy));
	EXPECT_STREQ(moved.String(), "one two");
	// A moved-from BString is empty but valid, so its text can still be read.
	EXPECT_STREQ(copy.String(), "");

	BString assigned;
	assigned = nullptr;
	EXPECT_STREQ(assigned.String(), "");
	assigned.SetTo("abcdef", 4);
	EXPECT_STREQ(assigned.String(), "abcd");
	assigned.SetTo('x', 3);
	EXPECT_STREQ(assigned.String(), "xxx");
	assigned = 'q';
	EXPECT_STREQ(assigned.String(), "q");
}

TEST(String, EditsGiveTheExpectedTextAndStayInsideTheString)
{
	struct Case {
		const char* start;
		// Takes the string by reference, so one table can hold edits with quite different
		// arguments.
		std::function<void(BString&)> edit;
		const char* expected;
	};
	// Ranges are cut to the part inside the string. Remove(-2, 3) covers offsets -2, -1 and 0, so
	// only the "a" of "abcdef" goes; Insert at -4 lands at the start and at 99 at the end.
	// ReplaceAll with offset 2 skips the dot at 1 in "a.b.c" and changes the one at 3. Replaced
	// text is not searched again, so "aaa" with "a" to "aa" ends at six letters, and an empty
	// pattern matches nothing. Case changes touch ASCII letters and leave the two bytes of "ä"
	// alone.
	const Case cases[] = {
	    {"ab", [](BString& s) { s.Append("cd"); }, "abcd"},
	    {"ab", [](BString& s) { s.Append("cdef", 2); }, "abcd"},
	    {"ab", [](BString& s) { s.Append("c", 10); }, "abc"},
	    {"ab", [](BString& s) { s.Append(BString("xyz")); }, "abxyz"},
	    {"ab", [](BString& s) { s.Append('-', 3); }, "ab---"},
	    {"ab", [](BString& s) { s.Append(nullptr); }, "ab"},
	    {"ab",
	     [](BString& s) {
		     s += "c";
		     s += 'd';
		     s += BString("e");
	     },
	     "abcde"},
	    {"cd", [](BString& s) { s.Prepend("ab"); }, "abcd"},
	    {"cd", [](BString& s) { s.Prepend("abz", 2); }, "abcd"},
	    {"ad", [](BString& s) { s.Insert("bc", 1); }, "abcd"},
	    {"ad", [](BString& s) { s.Insert("bcz", 2, 1); }, "abcd"},
	    {"ad", [](BString& s) { s.Insert("x", -4); }, "xad"},
	    {"ad", [](BString& s) { s.Insert("x", 99); }, "adx"},
	    {"ad", [](BString& s) { s.Insert('.', 2, 1); }, "a..d"},
	    {"abcdef", [](BString& s) { s.Truncate(3); }, "abc"},
	    {"abc", [](BString& s) { s.Truncate(10); }, "abc"},
	    {"abc", [](BString& s) { s.Truncate(-1); }, ""},
	    {"abcdef", [](BString& s) { s.Remove(1, 2); }, "adef"},
	    {"abcdef", [](BString& s) { s.Remove(4, 100); }, "abcd"},
	    {"abcdef", [](BString& s) { s.Remove(-2, 3); }, "bcdef"},
	    {"abcdef", [](BString& s) { s.Remove(10, 2); }, "abcdef"},
	    {"abcdef", [](BString& s) { s.Remove(2, -1); }, "abcdef"},
	    {"a-b-c", [](BString& s) { s.RemoveFirst("-"); }, "ab-c"},
	    {"a-b-c", [](BString& s) { s.RemoveLast("-"); }, "a-bc"},
	    {"a-b-c", [](BString& s) { s.RemoveAll("-"); }, "abc"},
	    {"a-b-c", [](BString& s) { s.RemoveAll(""); }, "a-b-c"},
	    {"a-b-c", [](BString& s) { s.RemoveFirst(BString("b")); }, "a--c"},
	    {"a.b.c", [](BString& s) { s.ReplaceFirst('.', ','); }, "a,b.c"},
	    {"a.b.c", [](BString& s) { s.ReplaceLast('.', ','); }, "a.b,c"},
	    {"a.b.c", [](BString& s) { s.ReplaceAll('.', ','); }, "a,b,c"},
	    {"a.b.c", [](BString& s) { s.ReplaceAll('.', ',', 2); }, "a.b,c"},
	    {"one two one", [](BString& s) { s.ReplaceFirst("one", "1"); }, "1 two one"},
	    {"one two one", [](BString& s) { s.ReplaceLast("one", "1"); }, "one two 1"},
	    {"one two one", [](BString& s) { s.ReplaceAll("one", "1"); }, "1 two 1"},
	    {"aaa", [](BString& s) { s.ReplaceAll("a", "aa"); }, "aaaaaa"},
	    {"aaa", [](BString& s) { s.ReplaceAll("", "x"); }, "aaa"},
	    {"abc", [](BString& s) { s.ReplaceAll("zz", "x"); }, "abc"},
	    {"MiXed 1", [](BString& s) { s.ToLower(); }, "mixed 1"},
	    {"MiXed 1", [](BString& s) { s.ToUpper(); }, "MIXED 1"},
	    {"\xC3\xA4x", [](BString& s) { s.ToUpper(); }, "\xC3\xA4X"},
	};
	for (const Case& c : cases) {
		BString text(c.start);
		c.edit(text);
		EXPECT_STREQ(text.String(), c.expected) << "starting from \"" << c.start << "\"";
		// Compares the length with the expected byte count, which catches an edit that writes the
		// right text but leaves a stale length.
		EXPECT_EQ(text.Length(), static_cast<int32>(std::string(c.expected).size()));
	}
}

// Each argument here points into the string's own buffer, which the edit may move or overwrite.
// The edit has to take what it needs from the argument before that happens. The steps build on one
// another, so the order matters.
TEST(String, EditsWithTextTakenFromTheStringItself)
{
	BString text("abc");
	text.Append(text.String());
	EXPECT_STREQ(text.String(), "abcabc");

	// Offset 3 of "abcabc" is "abc"; put in at 1 it gives "a" + "abc" + "bcabc".
	text.Insert(text.String() + 3, 1);
	EXPECT_STREQ(text.String(), "aabcbcabc");

	text.SetTo(text.String() + 4);
	EXPECT_STREQ(text.String(), "bcabc");

	// In "bcabc" the pattern is the tail "bc" and the replacement the whole text. Both matches
	// become "bcabc" with the "a" kept between them, so neither argument may change while the
	// result is built.
	text.ReplaceAll(text.String() + 3, text.String());
	EXPECT_STREQ(text.String(), "bcabcabcabc");

	// Takes two bytes from offset 3, "bc", although the text they come from has to shift to make
	// room.
	text.Prepend(text.String() + 3, 2);
	EXPECT_STREQ(text.String(), "bcbcabcabcabc");
}

TEST(String, FindsFirstAndLastMatches)
{
	const BString text("abcabc");
	struct Case {
		int32 found;
		int32 expected;
	};
	// "bc" occurs at 1 and 4. FindFirst takes matches that start at the offset or later, so from 2
	// it finds 4. FindLast takes matches that end at the offset or before: with 4 the match at 4
	// would end at 6, so the answer is 1, and with 1 nothing fits. An offset past the end fails in
	// FindFirst but counts as the end in FindLast.
	const Case cases[] = {
	    {text.FindFirst("bc"), 1},
	    {text.FindFirst("bc", 2), 4},
	    {text.FindFirst("bc", 5), B_ERROR},
	    {text.FindFirst("bc", -1), B_ERROR},
	    {text.FindFirst("zz"), B_ERROR},
	    {text.FindFirst(BString("ca")), 2},
	    {text.FindFirst('c'), 2},
	    {text.FindFirst('c', 3), 5},
	    {text.FindFirst('c', 100), B_ERROR},
	    {text.FindLast("bc"), 4},
	    {text.FindLast("bc", 4), 1},
	    {text.FindLast("bc", 1), B_ERROR},
	    {text.FindLast("bc", 0), B_ERROR},
	    {text.FindLast("bc", 100), 4},
	    {text.FindLast(BString("ab")), 3},
	    {text.FindLast('a'), 3},
	    {text.FindLast('a', 3), 0},
	    {text.FindLast('z'), B_ERROR},
	    {text.FindFirst(static_cast<const char*>(nullptr)), B_ERROR},
	};
	for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
		EXPECT_EQ(cases[i].found, cases[i].expected) << "case " << i;
}

TEST(String, ComparesBytewiseAndWithoutCase)
{
	struct Case {
		const char* a;
		const char* b;
		int sign;
		int ignoringCaseSign;
	};
	// "Zeta" sorts before "alpha" by bytes, since 'Z' is 0x5A and 'a' 0x61, but after it when case
	// is ignored. The byte 0xC3 must sort after 'z', which fails if bytes are compared as signed
	// char.
	const Case cases[] = {
	    {"abc", "abc", 0, 0},  {"abc", "abd", -1, -1},   {"abd", "abc", 1, 1},
	    {"ab", "abc", -1, -1}, {"abc", "ab", 1, 1},      {"", "", 0, 0},
	    {"ABC", "abc", -1, 0}, {"Zeta", "alpha", -1, 1}, {"\xC3\xA4", "z", 1, 1},
	};
	// Reduces a result to -1, 0 or 1, so the table does not depend on how large a difference
	// Compare returns.
	auto sign = [](int value) { return (value > 0) - (value < 0); };
	for (const Case& c : cases) {
		BString a(c.a);
		EXPECT_EQ(sign(a.Compare(c.b)), c.sign) << c.a << " / " << c.b;
		EXPECT_EQ(sign(a.Compare(BString(c.b))), c.sign) << c.a << " / " << c.b;
		EXPECT_EQ(sign(Compare(a, BString(c.b))), c.sign) << c.a << " / " << c.b;
		EXPECT_EQ(sign(a.ICompare(c.b)), c.ignoringCaseSign) << c.a << " / " << c.b;
		EXPECT_EQ(a < BString(c.b), c.sign < 0) << c.a << " / " << c.b;
		EXPECT_EQ(a == c.b, c.sign == 0) << c.a << " / " << c.b;
		EXPECT_EQ(a != BString(c.b), c.sign != 0) << c.a << " / " << c.b;
		// With the C string on the left, this needs an operator outside the class.
		EXPECT_EQ(c.b == a, c.sign == 0) << c.a << " / " << c.b;
	}
	// The limit of 3 stops before the X and the Y; with 4 they are compared.
	EXPECT_EQ(BString("abcX").Compare("abcY", 3), 0);
	EXPECT_NE(BString("abcX").Compare("abcY", 4), 0);
	EXPECT_EQ(BString("ABCx").ICompare("abcy", 3), 0);
	// Null is accepted and sorts before "abc".
	EXPECT_EQ(BString("abc").Compare(static_cast<const char*>(nullptr)), 1);
}

TEST(String, CopiesPartsAndReadsBytesOnlyInsideTheString)
{
	const BString text("determinant");
	BString part("old");
	// CopyInto replaces what the target held: "old" is gone. A count past the end is cut, and a
	// start past the end gives an empty text.
	EXPECT_STREQ(text.CopyInto(part, 2, 4).String(), "term");
	EXPECT_STREQ(text.CopyInto(part, 8, 50).String(), "ant");
	EXPECT_STREQ(text.CopyInto(part, 50, 2).String(), "");

	BString self("abcdef");
	// Source and target are one object, so the part must be taken before the old text is dropped.
	self.CopyInto(self, 1, 3);
	EXPECT_STREQ(self.String(), "bcd");

	char buffer[8] = "#######";
	// Two bytes are left from offset 9, so two are written. No terminator follows them: the
	// remaining '#' stay, and the caller's buffer has to bring its own zero.
	text.CopyInto(buffer, 9, 5);
	EXPECT_STREQ(buffer, "nt#####");

	EXPECT_EQ(text.ByteAt(0), 'd');
	EXPECT_EQ(text[10], 't');
	// Offset 11 equals the length; it and negative offsets read as zero instead of reaching
	// outside the text.
	EXPECT_EQ(text.ByteAt(11), 0);
	EXPECT_EQ(text[-1], 0);
	EXPECT_EQ(BString("\xC3\xA4"
	                  "b")
	              .CountChars(),
	          2);
}

TEST(String, LockedBufferTakesWhatTheCallerWrote)
{
	BString text("keep");
	char* buffer = text.LockBuffer(16);
	ASSERT_NE(buffer, nullptr);
	EXPECT_STREQ(buffer, "keep");
	// LockBuffer(16) gives room for 16 bytes and the terminator, hence 17 here. The text before
	// locking is kept in the buffer.
	std::snprintf(buffer, 17, "%s", "sixteen bytes ok");
	// Without an argument the new length is found from the terminator the caller wrote.
	text.UnlockBuffer();
	EXPECT_STREQ(text.String(), "sixteen bytes ok");
	EXPECT_EQ(text.Length(), 16);

	// Asking for less room than the text uses must not cut it: the 16 bytes are still there, and
	// UnlockBuffer(7) then keeps "Sixteen".
	buffer = text.LockBuffer(4);
	buffer[0] = 'S';
	text.UnlockBuffer(7);
	EXPECT_STREQ(text.String(), "Sixteen");

	buffer = text.LockBuffer(2);
	// A length beyond the text is limited, so no bytes that were not written become part of the
	// string.
	text.UnlockBuffer(1000);
	EXPECT_STREQ(text.String(), "Sixteen");
}

TEST(String, StreamsNumbersWithoutLocale)
{
	CommaLocale comma;
	BString text;
	// The smallest values have no positive counterpart in their type, so output that simply
	// negates them would overflow.
	text << "n=" << int32(-42) << ' ' << uint32(4294967295u) << ' ' << int32(INT32_MIN) << ' '
	     << int64(INT64_MIN) << ' ' << uint64(UINT64_MAX);
	EXPECT_STREQ(text.String(),
	             "n=-42 4294967295 -2147483648 -9223372036854775808 18446744073709551615");

	struct Case {
		float value;
		const char* expected;
	};
	// The float nearest to 2.675 lies slightly below it, at about 2.67499995, so two decimals give
	// 2.67 and not 2.68.
	const Case cases[] = {
	    {1.5f, "1.50"}, {-0.126f, "-0.13"}, {2.675f, "2.67"}, {1234567.0f, "1234567.00"},
	    {0.0f, "0.00"}, {0.376f, "0.38"},
	};
	for (const Case& c : cases) {
		BString number;
		number << c.value;
		EXPECT_STREQ(number.String(), c.expected) << c.value;
	}
	BString fromDouble;
	// Rounding carries through all the nines into the whole part.
	fromDouble << 0.999;
	EXPECT_STREQ(fromDouble.String(), "1.00");
	// Stands last so that the checks above run in either case; the skip just reports that the
	// comma was not tested.
	if (!comma.Active())
		GTEST_SKIP() << "no locale with a decimal comma is installed; checked under \"C\" only";
}
