#pragma once

// A byte string that is never null. Offsets and lengths count bytes; ranges that reach outside the
// string are cut to the part that lies inside it, so no call reads or writes beyond the text.

#include <SupportDefs.h>

#include <string>

class BString {
public:
	BString();
	BString(const char* string);
	BString(const char* string, int32 maxLength);
	BString(const BString& string);
	BString(BString&& string) noexcept;
	~BString();

	// The text, terminated by a null byte; "" when empty, never null.
	const char* String() const { return fText.c_str(); }
	int32 Length() const { return static_cast<int32>(fText.size()); }
	// The number of UTF-8 characters.
	int32 CountChars() const;
	bool IsEmpty() const { return fText.empty(); }

	BString& operator=(const BString& string);
	BString& operator=(BString&& string) noexcept;
	BString& operator=(const char* string);
	BString& operator=(char c);

	BString& SetTo(const char* string);
	BString& SetTo(const char* string, int32 maxLength);
	BString& SetTo(const BString& string);
	BString& SetTo(const BString& string, int32 maxLength);
	BString& SetTo(char c, int32 count);

	BString& operator+=(const BString& string);
	BString& operator+=(const char* string);
	BString& operator+=(char c);

	BString& Append(const BString& string);
	BString& Append(const char* string);
	BString& Append(const BString& string, int32 length);
	BString& Append(const char* string, int32 length);
	BString& Append(char c, int32 count);

	BString& Prepend(const BString& string);
	BString& Prepend(const char* string);
	BString& Prepend(const BString& string, int32 length);
	BString& Prepend(const char* string, int32 length);
	BString& Prepend(char c, int32 count);

	// A position outside the string inserts at its nearer end.
	BString& Insert(const BString& string, int32 position);
	BString& Insert(const char* string, int32 position);
	BString& Insert(const char* string, int32 length, int32 position);
	BString& Insert(char c, int32 count, int32 position);

	// Keeps the first newLength bytes; a longer or equal length leaves the string alone.
	BString& Truncate(int32 newLength, bool lazy = true);
	BString& Remove(int32 from, int32 length);
	BString& RemoveFirst(const BString& string);
	BString& RemoveFirst(const char* string);
	BString& RemoveLast(const BString& string);
	BString& RemoveLast(const char* string);
	BString& RemoveAll(const BString& string);
	BString& RemoveAll(const char* string);

	BString& ReplaceFirst(char replaceThis, char withThis);
	BString& ReplaceFirst(const char* replaceThis, const char* withThis);
	BString& ReplaceLast(char replaceThis, char withThis);
	BString& ReplaceLast(const char* replaceThis, const char* withThis);
	BString& ReplaceAll(char replaceThis, char withThis, int32 fromOffset = 0);
	BString& ReplaceAll(const char* replaceThis, const char* withThis, int32 fromOffset = 0);

	// Offsets of the first or last match, or B_ERROR when there is none.
	int32 FindFirst(const BString& string) const;
	int32 FindFirst(const char* string) const;
	int32 FindFirst(const BString& string, int32 fromOffset) const;
	int32 FindFirst(const char* string, int32 fromOffset) const;
	int32 FindFirst(char c) const;
	int32 FindFirst(char c, int32 fromOffset) const;
	// The last match that starts before beforeOffset.
	int32 FindLast(const BString& string) const;
	int32 FindLast(const char* string) const;
	int32 FindLast(const BString& string, int32 beforeOffset) const;
	int32 FindLast(const char* string, int32 beforeOffset) const;
	int32 FindLast(char c) const;
	int32 FindLast(char c, int32 beforeOffset) const;

	// Byte-wise comparisons as strcmp gives them: negative, zero or positive.
	int Compare(const BString& string) const;
	int Compare(const char* string) const;
	int Compare(const BString& string, int32 length) const;
	int Compare(const char* string, int32 length) const;
	// The same with ASCII letters compared without case.
	int ICompare(const BString& string) const;
	int ICompare(const char* string) const;
	int ICompare(const BString& string, int32 length) const;
	int ICompare(const char* string, int32 length) const;

	BString& CopyInto(BString& into, int32 fromOffset, int32 length) const;
	// Copies the bytes only; the caller terminates the buffer.
	void CopyInto(char* into, int32 fromOffset, int32 length) const;

	bool operator==(const BString& string) const { return fText == string.fText; }
	bool operator!=(const BString& string) const { return fText != string.fText; }
	bool operator<(const BString& string) const { return Compare(string) < 0; }
	bool operator<=(const BString& string) const { return Compare(string) <= 0; }
	bool operator>(const BString& string) const { return Compare(string) > 0; }
	bool operator>=(const BString& string) const { return Compare(string) >= 0; }
	bool operator==(const char* string) const { return Compare(string) == 0; }
	bool operator!=(const char* string) const { return Compare(string) != 0; }
	bool operator<(const char* string) const { return Compare(string) < 0; }
	bool operator<=(const char* string) const { return Compare(string) <= 0; }
	bool operator>(const char* string) const { return Compare(string) > 0; }
	bool operator>=(const char* string) const { return Compare(string) >= 0; }

	// The byte at index, or 0 outside the string.
	char operator[](int32 index) const { return ByteAt(index); }
	char ByteAt(int32 index) const;

	// ASCII only, so that the result does not depend on the locale.
	BString& ToLower();
	BString& ToUpper();

	// A writable buffer of at least maxLength bytes plus a terminating null; UnlockBuffer takes
	// the given length, or with -1 the length up to the first null byte.
	char* LockBuffer(int32 maxLength);
	BString& UnlockBuffer(int32 length = -1);

	BString& operator<<(const char* string);
	BString& operator<<(const BString& string);
	BString& operator<<(char c);
	BString& operator<<(int value);
	BString& operator<<(unsigned int value);
	BString& operator<<(long value);
	BString& operator<<(unsigned long value);
	BString& operator<<(long long value);
	BString& operator<<(unsigned long long value);
	// Floating-point values with two decimals, rounded, always with "." as separator.
	BString& operator<<(float value);
	BString& operator<<(double value);

private:
	void ReplaceRange(size_t position, size_t length, const char* with, size_t withLength);

	std::string fText;
	bool fBufferLocked = false;
};

bool operator==(const char* a, const BString& b);
bool operator!=(const char* a, const BString& b);
bool operator<(const char* a, const BString& b);

int Compare(const BString& a, const BString& b);
int ICompare(const BString& a, const BString& b);
