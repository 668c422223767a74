/*
 * Builds an editable byte string on one std::string, taking int32 offsets and lengths that may be
 * negative or too large. Small helpers turn these into valid sizes first, since std::string throws
 * on a position past its end. Edits that bring in C text mostly meet in ReplaceRange, searches in
 * FoundOrError and ordering in CompareBytes. LockBuffer and UnlockBuffer form a pair: between them
 * the text is padded and must not be edited by other calls.
 */
#include "String.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// Stops at an earlier null, so the source needs no terminator if it holds at least maxLength
// bytes: "hello" with 3 gives 3, with 9 gives 5.
size_t BoundedLength(const char* string, int32 maxLength)
{
	if (string == nullptr || maxLength <= 0)
		return 0;
	return strnlen(string, static_cast<size_t>(maxLength));
}

size_t TextLength(const char* string)
{
	return string == nullptr ? 0 : strlen(string);
}

// Bytes of 0x80 and above, such as parts of UTF-8 characters, pass through unchanged.
char LowerAscii(char c)
{
	return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char UpperAscii(char c)
{
	return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// strcmp and strncmp order bytes as unsigned; a limit of zero or less compares nothing.
int CompareBytes(const char* a, const char* b, size_t limit, bool ignoreCase)
{
	for (size_t i = 0; i < limit; i++) {
		// Where char is signed, 0xC3 would count as -61 and sort before 'a'; the cast puts it
		// after all ASCII.
		unsigned char left = static_cast<unsigned char>(ignoreCase ? LowerAscii(a[i]) : a[i]);
		unsigned char right = static_cast<unsigned char>(ignoreCase ? LowerAscii(b[i]) : b[i]);
		if (left != right)
			return left < right ? -1 : 1;
		// Both texts end here together. Stopping keeps a limit larger than the texts from reading
		// past their terminators; if only one had ended, the test above would have returned.
		if (left == 0)
			return 0;
	}
	return 0;
}

size_t ComparisonLimit(int32 length)
{
	return length <= 0 ? 0 : static_cast<size_t>(length);
}

// Cuts [from, from + length) to the part inside a text of the given size.
void ClampRange(size_t size, int32 from, int32 length, size_t& start, size_t& count)
{
	// The sum is taken in 64 bits because from plus length can exceed int32. With size 10, from -3
	// and length 5 the range ends at 2 and begins at 0, so a negative start uses up part of the
	// length.
	int64 begin = std::max<int64>(from, 0);
	int64 end = std::min<int64>(int64(from) + std::max<int32>(length, 0), int64(size));
	// An empty range becomes 0, 0 because erase and substr throw for a start past the end of the
	// text.
	if (begin >= end) {
		start = 0;
		count = 0;
		return;
	}
	start = static_cast<size_t>(begin);
	count = static_cast<size_t>(end - begin);
}

// A position past the end gives size itself, which is still a valid place to insert.
size_t ClampPosition(size_t size, int32 position)
{
	if (position <= 0)
		return 0;
	return std::min(static_cast<size_t>(position), size);
}

int32 FoundOrError(size_t position)
{
	return position == std::string::npos ? B_ERROR : static_cast<int32>(position);
}

template <typename Number> void AppendNumber(std::string& text, Number value)
{
	// The longest 64-bit integer takes 20 characters, sign included, so the conversion cannot run
	// out of room.
	char digits[32];
	std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
	text.append(digits, result.ptr);
}

template <typename Floating> void AppendFixedTwoDecimals(std::string& text, Floating value)
{
	// The largest double has 309 digits before the point; with sign, point and two decimals that
	// makes 313 characters. 1.5 becomes "1.50".
	char digits[400];
	std::to_chars_result result =
	    std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
	if (result.ec == std::errc())
		text.append(digits, result.ptr);
}

} // namespace

BString::BString() = default;

BString::BString(const char* string) : fText(string == nullptr ? "" : string) {}

BString::BString(const char* string, int32 maxLength)
    : fText(string == nullptr ? "" : string, BoundedLength(string, maxLength))
{
}

// Takes the whole text, null bytes inside it included, but not the lock flag.
BString::BString(const BString& string) : fText(string.fText) {}

BString::BString(BString&& string) noexcept : fText(std::move(string.fText))
{
	// A moved-from std::string is valid but its content is unspecified; clearing it makes the
	// source reliably empty.
	string.fText.clear();
}

BString::~BString() = default;

int32 BString::CountChars() const
{
	int32 count = 0;
	for (char c : fText) {
		// UTF-8 continuation bytes have the form 10xxxxxx, so skipping them counts one per
		// character. In 0xC3 0xA9 the first byte masks to 0xC0 and counts, the second to 0x80 and
		// does not. The text is not checked for valid UTF-8.
		if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
			count++;
	}
	return count;
}

BString& BString::operator=(const BString& string)
{
	if (this != &string)
		fText = string.fText;
	return *this;
}

BString& BString::operator=(BString&& string) noexcept
{
	// Without this test a move onto itself would end in the clear and lose the text.
	if (this != &string) {
		fText = std::move(string.fText);
		string.fText.clear();
	}
	return *this;
}

BString& BString::operator=(const char* string)
{
	return SetTo(string);
}

BString& BString::operator=(char c)
{
	fText.assign(1, c);
	return *this;
}

BString& BString::SetTo(const char* string)
{
	// A copy first, because the text may point into this string.
	fText = std::string(string == nullptr ? "" : string);
	return *this;
}

BString& BString::SetTo(const char* string, int32 maxLength)
{
	// The temporary is complete before fText changes, so the source may lie inside this text, as
	// when a string is set to a prefix of itself.
	fText = std::string(string == nullptr ? "" : string, BoundedLength(string, maxLength));
	return *this;
}

BString& BString::SetTo(const BString& string)
{
	return *this = string;
}

BString& BString::SetTo(const BString& string, int32 maxLength)
{
	return SetTo(string.String(), maxLength);
}

BString& BString::SetTo(char c, int32 count)
{
	fText.assign(count > 0 ? static_cast<size_t>(count) : 0, c);
	return *this;
}

BString& BString::operator+=(const BString& string)
{
	return Append(string);
}

BString& BString::operator+=(const char* string)
{
	return Append(string);
}

BString& BString::operator+=(char c)
{
	fText.push_back(c);
	return *this;
}

// Appending a string to itself works, since ReplaceRange copies the source before the text grows.
BString& BString::Append(const BString& string)
{
	return Insert(string.String(), string.Length(), Length());
}

BString& BString::Append(const char* string)
{
	ReplaceRange(fText.size(), 0, string, TextLength(string));
	return *this;
}

BString& BString::Append(const BString& string, int32 length)
{
	return Insert(string.String(), length, Length());
}

BString& BString::Append(const char* string, int32 length)
{
	return Insert(string, length, Length());
}

BString& BString::Append(char c, int32 count)
{
	return Insert(c, count, Length());
}

BString& BString::Prepend(const BString& string)
{
	return Insert(string.String(), string.Length(), 0);
}

BString& BString::Prepend(const char* string)
{
	return Insert(string, 0);
}

BString& BString::Prepend(const BString& string, int32 length)
{
	return Insert(string.String(), length, 0);
}

BString& BString::Prepend(const char* string, int32 length)
{
	return Insert(string, length, 0);
}

BString& BString::Prepend(char c, int32 count)
{
	return Insert(c, count, 0);
}

BString& BString::Insert(const BString& string, int32 position)
{
	return Insert(string.String(), string.Length(), position);
}

BString& BString::Insert(const char* string, int32 position)
{
	ReplaceRange(ClampPosition(fText.size(), position), 0, string, TextLength(string));
	return *this;
}

// The length comes before the position; both are int32, so swapped arguments still compile.
BString& BString::Insert(const char* string, int32 length, int32 position)
{
	ReplaceRange(ClampPosition(fText.size(), position), 0, string, BoundedLength(string, length));
	return *this;
}

BString& BString::Insert(char c, int32 count, int32 position)
{
	// The test keeps a negative count from turning into a huge size_t.
	if (count > 0)
		fText.insert(ClampPosition(fText.size(), position), static_cast<size_t>(count), c);
	return *this;
}

BString& BString::Truncate(int32 newLength, bool /*lazy*/)
{
	size_t keep = newLength <= 0 ? 0 : static_cast<size_t>(newLength);
	// resize would pad with null bytes if keep were larger than the text.
	if (keep < fText.size())
		fText.resize(keep);
	return *this;
}

// Remove(-2, 5) on "abcdef" covers offsets 0 to 2 and leaves "def".
BString& BString::Remove(int32 from, int32 length)
{
	size_t start, count;
	ClampRange(fText.size(), from, length, start, count);
	fText.erase(start, count);
	return *this;
}

BString& BString::RemoveFirst(const BString& string)
{
	return ReplaceFirst(string.String(), "");
}

BString& BString::RemoveFirst(const char* string)
{
	return ReplaceFirst(string, "");
}

BString& BString::RemoveLast(const BString& string)
{
	return ReplaceLast(string.String(), "");
}

BString& BString::RemoveLast(const char* string)
{
	return ReplaceLast(string, "");
}

// The search goes on where the match was cut out and does not look back: removing "ab" from "aabb"
// leaves "ab".
BString& BString::RemoveAll(const BString& string)
{
	return ReplaceAll(string.String(), "");
}

BString& BString::RemoveAll(const char* string)
{
	return ReplaceAll(string, "");
}

BString& BString::ReplaceFirst(char replaceThis, char withThis)
{
	size_t position = fText.find(replaceThis);
	if (position != std::string::npos)
		fText[position] = withThis;
	return *this;
}

BString& BString::ReplaceFirst(const char* replaceThis, const char* withThis)
{
	size_t length = TextLength(replaceThis);
	// find reports an empty pattern at offset 0, which would insert the new text there; it counts
	// as no match instead.
	if (length == 0)
		return *this;
	size_t position = fText.find(replaceThis, 0, length);
	if (position != std::string::npos)
		ReplaceRange(position, length, withThis, TextLength(withThis));
	return *this;
}

BString& BString::ReplaceLast(char replaceThis, char withThis)
{
	size_t position = fText.rfind(replaceThis);
	if (position != std::string::npos)
		fText[position] = withThis;
	return *this;
}

BString& BString::ReplaceLast(const char* replaceThis, const char* withThis)
{
	size_t length = TextLength(replaceThis);
	if (length == 0)
		return *this;
	// Matches are sought from the end, so "aa" in "aaa" is found at offset 1, not 0.
	size_t position = fText.rfind(replaceThis, std::string::npos, length);
	if (position != std::string::npos)
		ReplaceRange(position, length, withThis, TextLength(withThis));
	return *this;
}

BString& BString::ReplaceAll(char replaceThis, char withThis, int32 fromOffset)
{
	// A negative offset starts at the front here, whereas FindFirst rejects it.
	for (size_t i = ClampPosition(fText.size(), fromOffset); i < fText.size(); i++) {
		if (fText[i] == replaceThis)
			fText[i] = withThis;
	}
	return *this;
}

BString& BString::ReplaceAll(const char* replaceThis, const char* withThis, int32 fromOffset)
{
	// Copies, because either text may point into this string.
	const std::string pattern(replaceThis == nullptr ? "" : replaceThis);
	const std::string replacement(withThis == nullptr ? "" : withThis);
	// An empty pattern would match again at each new position, and the loop below would never end.
	if (pattern.empty())
		return *this;
	size_t position = fText.find(pattern, ClampPosition(fText.size(), fromOffset));
	while (position != std::string::npos) {
		fText.replace(position, pattern.size(), replacement);
		// Searching on after the replacement keeps a pattern inside it from matching again.
		position = fText.find(pattern, position + replacement.size());
	}
	return *this;
}

int32 BString::FindFirst(const BString& string) const
{
	return FindFirst(string.String(), 0);
}

int32 BString::FindFirst(const char* string) const
{
	return FindFirst(string, 0);
}

int32 BString::FindFirst(const BString& string, int32 fromOffset) const
{
	return FindFirst(string.String(), fromOffset);
}

int32 BString::FindFirst(const char* string, int32 fromOffset) const
{
	if (string == nullptr || fromOffset < 0)
		return B_ERROR;
	// An offset past the end finds nothing. An empty string is found at fromOffset itself as long
	// as that is no greater than the text's size.
	return FoundOrError(fText.find(string, static_cast<size_t>(fromOffset)));
}

int32 BString::FindFirst(char c) const
{
	return FindFirst(c, 0);
}

int32 BString::FindFirst(char c, int32 fromOffset) const
{
	if (fromOffset < 0)
		return B_ERROR;
	return FoundOrError(fText.find(c, static_cast<size_t>(fromOffset)));
}

int32 BString::FindLast(const BString& string) const
{
	return FindLast(string.String(), Length());
}

int32 BString::FindLast(const char* string) const
{
	return FindLast(string, Length());
}

int32 BString::FindLast(const BString& string, int32 beforeOffset) const
{
	return FindLast(string.String(), beforeOffset);
}

int32 BString::FindLast(const char* string, int32 beforeOffset) const
{
	if (string == nullptr || beforeOffset <= 0)
		return B_ERROR;
	size_t length = strlen(string);
	// rfind takes the highest start allowed, hence the minus one. In "abcabc" a beforeOffset of 3
	// finds "abc" at 0, while 4 finds it at 3, although that match runs on past offset 4.
	size_t position = fText.rfind(string, static_cast<size_t>(beforeOffset) - 1, length);
	return FoundOrError(position);
}

int32 BString::FindLast(char c) const
{
	return FindLast(c, Length());
}

int32 BString::FindLast(char c, int32 beforeOffset) const
{
	if (beforeOffset <= 0)
		return B_ERROR;
	return FoundOrError(fText.rfind(c, static_cast<size_t>(beforeOffset) - 1));
}

int BString::Compare(const BString& string) const
{
	// The limit takes in this text's terminator: "ab" against "abc" compares null with 'c' and
	// gives -1. The other text needs no limit of its own, as CompareBytes has returned by then.
	return CompareBytes(String(), string.String(), fText.size() + 1, false);
}

int BString::Compare(const char* string) const
{
	return CompareBytes(String(), string == nullptr ? "" : string, fText.size() + 1, false);
}

// With length 2, "abc" and "abd" are equal; with zero or less, so is every pair.
int BString::Compare(const BString& string, int32 length) const
{
	return CompareBytes(String(), string.String(), ComparisonLimit(length), false);
}

int BString::Compare(const char* string, int32 length) const
{
	return CompareBytes(String(), string == nullptr ? "" : string, ComparisonLimit(length), false);
}

// Letters are folded to lower case, which affects order too: '_' (0x5F) sorts before "A" here but
// after it in Compare.
int BString::ICompare(const BString& string) const
{
	return CompareBytes(String(), string.String(), fText.size() + 1, true);
}

int BString::ICompare(const char* string) const
{
	return CompareBytes(String(), string == nullptr ? "" : string, fText.size() + 1, true);
}

int BString::ICompare(const BString& string, int32 length) const
{
	return CompareBytes(String(), string.String(), ComparisonLimit(length), true);
}

int BString::ICompare(const char* string, int32 length) const
{
	return CompareBytes(String(), string == nullptr ? "" : string, ComparisonLimit(length), true);
}

BString& BString::CopyInto(BString& into, int32 fromOffset, int32 length) const
{
	size_t start, count;
	ClampRange(fText.size(), fromOffset, length, start, count);
	// substr builds a new string first, so into may be this same object.
	into.fText = fText.substr(start, count);
	return into;
}

// The buffer must have room for length bytes; a range cut at the ends of the text writes fewer.
void BString::CopyInto(char* into, int32 fromOffset, int32 length) const
{
	if (into == nullptr)
		return;
	size_t start, count;
	ClampRange(fText.size(), fromOffset, length, start, count);
	memcpy(into, fText.data() + start, count);
}

char BString::ByteAt(int32 index) const
{
	if (index < 0 || static_cast<size_t>(index) >= fText.size())
		return 0;
	return fText[static_cast<size_t>(index)];
}

BString& BString::ToLower()
{
	std::transform(fText.begin(), fText.end(), fText.begin(), LowerAscii);
	return *this;
}

BString& BString::ToUpper()
{
	std::transform(fText.begin(), fText.end(), fText.begin(), UpperAscii);
	return *this;
}

char* BString::LockBuffer(int32 maxLength)
{
	// The present text is kept even if maxLength is smaller. For "abc" and 10 the room is 10 and
	// the size becomes 11.
	size_t room = std::max(fText.size(), maxLength > 0 ? static_cast<size_t>(maxLength) : 0);
	// One byte beyond the room, so that a caller may write its terminating null there.
	fText.resize(room + 1, '\0');
	fBufferLocked = true;
	// The pointer holds only until the text is next resized, and until UnlockBuffer Length()
	// counts the padding as well.
	return fText.data();
}

BString& BString::UnlockBuffer(int32 length)
{
	// Without a LockBuffer before it there is no extra byte to take off, so the text stays as it
	// is.
	if (!fBufferLocked)
		return *this;
	fBufferLocked = false;
	size_t room = fText.size() - 1;
	// With a room of 10 and "hello" plus its null written, -1 keeps 5 bytes, and a length of 20 is
	// cut to 10. The bound on strnlen covers a caller that wrote no null.
	size_t keep =
	    length < 0 ? strnlen(fText.data(), room) : std::min(static_cast<size_t>(length), room);
	fText.resize(keep);
	return *this;
}

BString& BString::operator<<(const char* string)
{
	return Append(string);
}

BString& BString::operator<<(const BString& string)
{
	return Append(string);
}

BString& BString::operator<<(char c)
{
	fText.push_back(c);
	return *this;
}

// There is one overload for each standard integer type from int upwards; with fewer, an argument
// of a left-out type would be ambiguous.
BString& BString::operator<<(int value)
{
	AppendNumber(fText, value);
	return *this;
}

BString& BString::operator<<(unsigned int value)
{
	AppendNumber(fText, value);
	return *this;
}

BString& BString::operator<<(long value)
{
	AppendNumber(fText, value);
	return *this;
}

BString& BString::operator<<(unsigned long value)
{
	AppendNumber(fText, value);
	return *this;
}

BString& BString::operator<<(long long value)
{
	AppendNumber(fText, value);
	return *this;
}

BString& BString::operator<<(unsigned long long value)
{
	AppendNumber(fText, value);
	return *this;
}

BString& BString::operator<<(float value)
{
	AppendFixedTwoDecimals(fText, value);
	return *this;
}

BString& BString::operator<<(double value)
{
	AppendFixedTwoDecimals(fText, value);
	return *this;
}

// The position must not lie past the end, or replace throws; callers pass a clamped position or a
// search result. A length of 0 makes this an insertion.
void BString::ReplaceRange(size_t position, size_t length, const char* with, size_t withLength)
{
	// A copy first, because the new text may point into this string.
	const std::string replacement(with == nullptr ? "" : with, with == nullptr ? 0 : withLength);
	fText.replace(position, length, replacement);
}

// A null pointer equals the empty string, because Compare puts "" in its place.
bool operator==(const char* a, const BString& b)
{
	return b.Compare(a) == 0;
}

bool operator!=(const char* a, const BString& b)
{
	return b.Compare(a) != 0;
}

bool operator<(const char* a, const BString& b)
{
	// The operands are swapped, so the sign is too: a is less than b exactly when b compares
	// greater than a.
	return b.Compare(a) > 0;
}

int Compare(const BString& a, const BString& b)
{
	return a.Compare(b);
}

int ICompare(const BString& a, const BString& b)
{
	return a.ICompare(b);
}
