// Number texts, the millisecond sleep and the file error text of the utility class.
#include "zentil.h"

#include <OS.h>

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

const int32 kIntegerDivisors[] = {1000000000, 100000000, 10000000, 1000000, 100000,
                                  10000,      1000,      100,      10,      1};

// Single-precision on purpose: their rounding shows in the digits the user sees.
const float kFractionDivisors[] = {0.1f,  0.01f, 0.001f, 1e-4f, 1e-5f,
                                   1e-6f, 1e-7f, 1e-8f,  1e-9f, 1e-10f};
const int kMostDecimals = sizeof kFractionDivisors / sizeof kFractionDivisors[0];

const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// The first float whose integer part no longer fits a signed 32-bit integer.
const float kTwoToThe31 = 2147483648.0f;

// Appends the digits of a value from 0 to 2^31 (the most negative int negated), from the largest
// divisor down, skipping leading zeros.
void AppendIntegerDigits(BString& text, int64 what)
{
	bool digitWritten = false;
	int64 m = 0;
	for (int32 divisor : kIntegerDivisors) {
		int64 c = what / divisor - m;
		if (c == 0) {
			if (digitWritten)
				text << kDigits[0];
		} else if (c >= 1 && c <= 9) {
			digitWritten = true;
			text << kDigits[c];
		}
		m = (m + c) * 10;
	}
	if (!digitWritten)
		text << kDigits[0];
}

// Appends the first decimals of a fraction in [0, 1), each cut off, never rounded. Every step is a
// 32-bit float operation; a quotient that crossed a digit boundary through rounding writes "0".
void AppendFractionDigits(BString& text, float fraction, int decimals)
{
	float m = 0.0f;
	for (int i = 0; i < decimals; i++) {
		float q = fraction / kFractionDivisors[i];
		int64 c = static_cast<int64>(q) - static_cast<int64>(m);
		text << kDigits[(c >= 0 && c <= 9) ? c : 0];
		m = static_cast<float>(c) + m;
		m = m * 10.0f;
	}
}

// Beyond 2^31 every float is a whole number: its exact digits, then zeros for the decimals.
BString LargeMagnitudeText(float what, int decimals)
{
	char digits[64];
	std::to_chars_result result =
	    std::to_chars(digits, digits + sizeof digits, what, std::chars_format::fixed, 0);
	BString text;
	text.Append(digits, static_cast<int32>(result.ptr - digits));
	text << ".";
	text.Append('0', decimals);
	return text;
}

} // namespace

// The most negative integer, whose negation does not fit, keeps its exact digits.
BString zentil::StringOutOf(int what)
{
	BString text;
	int64 magnitude = what;
	if (magnitude < 0) {
		text = "-";
		magnitude = -magnitude;
	}
	AppendIntegerDigits(text, magnitude);
	return text;
}

// Texts beyond the integer range, which a determinant can reach: infinities and NaN give the
// words "inf", "-inf" and "nan"; magnitudes of 2^31 and more give their exact integer digits.
// More than ten decimals give ten, the digits the divisors reach.
BString zentil::fStringOutOf(float what, int dez)
{
	if (std::isnan(what))
		return BString("nan");
	if (std::isinf(what))
		return BString(what < 0 ? "-inf" : "inf");
	int decimals = dez < 0 ? 0 : (dez > kMostDecimals ? kMostDecimals : dez);
	if (std::fabs(what) >= kTwoToThe31)
		return LargeMagnitudeText(what, decimals);

	bool negative = what < 0;
	int32 c = static_cast<int32>(what);
	if (negative)
		what = -what;
	BString text = StringOutOf(c);
	if (negative && c == 0)
		text = "-0";
	text << ".";
	if (c < 0)
		c = -c;
	what = what - static_cast<float>(c);
	AppendFractionDigits(text, what, decimals);
	return text;
}

void zentil::WaitMilisecs(int32 wait)
{
	// Widening before the product keeps long waits from wrapping into wrong ones.
	bigtime_t microseconds = static_cast<bigtime_t>(wait) * 1000;
	if (microseconds > 0)
		snooze(microseconds);
}

BString zentil::FileErrorText(status_t result)
{
	struct Explanation {
		status_t status;
		const char* text;
	};
	static const Explanation explanations[] = {
	    {B_BAD_VALUE, "Bad value"},
	    {B_BUSY, "Busy node could not be accessed"},
	    {B_ENTRY_NOT_FOUND, "Entry not found"},
	    {B_FILE_ERROR, "File system error"},
	    {B_FILE_EXISTS, "File already exists"},
	    {B_LINK_LIMIT, "Cyclic loop of links detected"},
	    {B_NAME_TOO_LONG, "Name too long"},
	    {B_NO_MEMORY, "Operation failed due lack of memory"},
	    {B_NO_MORE_FDS, "I looked around and I couldn\u00B4t find any file descriptors"},
	    {B_IS_A_DIRECTORY, "File is Directory?"},
	    {B_NOT_A_DIRECTORY, "Component in the path structure is not a directory"},
	    {B_NOT_ALLOWED, "This medium is read only!"},
	    {B_PERMISSION_DENIED, "This path is difficult, it doesn\u00B4t want you on its property."},
	};
	BString text("File error occured during a write/read operation: ");
	for (const Explanation& explanation : explanations) {
		if (explanation.status == result) {
			text << explanation.text;
			break;
		}
	}
	return text;
}
