// The number texts the user sees: decimal digits without leading zeros, and floats cut off digit by
// digit in single precision, with "." as separator whatever the locale.
#include "CommaLocale.h"
#include <zentil.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <string>

namespace {

// dez is the number of decimals asked for. Below 0 it acts as 0, above 10 as 10, and the point is
// written even when no digit follows.
struct FloatCase {
	float what;
	int dez;
	const char* expected;
};

// The worked examples: each digit follows from 32-bit float steps and the float divisors.
const FloatCase kWorkedExamples[] = {
    {3.14159f, 3, "3.141"},       {2.675f, 2, "2.67"},      {0.999f, 2, "0.99"},
    {99.99f, 1, "99.9"},          {-2.5f, 3, "-2.500"},     {-0.5f, 3, "-0.500"},
    {-1234.5678f, 2, "-1234.56"}, {0.0f, 3, "0.000"},       {2.0f, 4, "2.0000"},
    {0.05f, 4, "0.0500"},         {1.2345f, 6, "1.234500"}, {1.1f, 8, "1.10000002"},
    {0.3f, 8, "0.30000002"},      {12.375f, 3, "12.374"},   {12.375f, 8, "12.37400000"},
    {0.125f, 3, "0.124"},         {7.0f, 0, "7."},
};

using kivrel_test::CommaLocale;

} // namespace

TEST(TextNumbers, IntegersGiveTheirDecimalDigits)
{
	struct Case {
		int what;
		const char* expected;
	};
	// Edges of the range: 0 must still give one digit, 1000000000 reaches the highest decimal
	// place of an int, and INT_MIN has no positive counterpart in an int.
	const Case cases[] = {
	    {0, "0"},
	    {7, "7"},
	    {-1, "-1"},
	    {100, "100"},
	    {-42, "-42"},
	    {1000000000, "1000000000"},
	    {1000000001, "1000000001"},
	    {2147483647, "2147483647"},
	    {-2147483647, "-2147483647"},
	    {INT_MIN, "-2147483648"},
	};
	for (const Case& c : cases)
		EXPECT_STREQ(zentil::StringOutOf(c.what).String(), c.expected) << c.what;
}

TEST(TextNumbers, WorkedExamplesMatchDigitForDigit)
{
	// 12.375 and 0.125 are exact as floats, yet 12.374 and 0.124 are expected: the last digit is
	// lost in the digit steps, not in the input.
	for (const FloatCase& c : kWorkedExamples) {
		EXPECT_STREQ(zentil::fStringOutOf(c.what, c.dez).String(), c.expected)
		    << c.what << " with " << c.dez << " decimals";
	}
}

TEST(TextNumbers, FloatsAreCutOffAndKeepTheirSign)
{
	// -0.5 without decimals keeps its minus although the whole part is 0, while -0.0, which
	// compares equal to zero, shows none. 2147483520 is the largest float below 2^31, so it still
	// fits an int32.
	const FloatCase cases[] = {
	    {-0.25f, 2, "-0.25"},
	    {-0.0f, 2, "0.00"},
	    {0.999f, 3, "0.998"},
	    {-7.99999f, 5, "-7.99999"},
	    {1e-8f, 8, "0.00000001"},
	    {5.5f, -2, "5."},
	    {-0.5f, 0, "-0."},
	    {0.1f, 10, "0.1000000080"},
	    {2147483520.0f, 1, "2147483520.0"},
	    {-2147483520.0f, 1, "-2147483520.0"},
	};
	for (const FloatCase& c : cases) {
		EXPECT_STREQ(zentil::fStringOutOf(c.what, c.dez).String(), c.expected)
		    << c.what << " with " << c.dez << " decimals";
	}
}

TEST(TextNumbers, ValuesBeyondTheIntegerRangeStayReadableAndExact)
{
	// Floats of this size are whole numbers, so the decimals are zeros and the digits give the
	// exact stored value: 1e20f is held as 100000002004087734272. Infinity keeps its sign, NaN
	// drops it.
	const FloatCase cases[] = {
	    {2147483648.0f, 3, "2147483648.000"},
	    {-2147483648.0f, 3, "-2147483648.000"},
	    {-3e9f, 3, "-3000000000.000"},
	    {1e20f, 1, "100000002004087734272.0"},
	    {FLT_MAX, 3, "340282346638528859811704183484516925440.000"},
	    {INFINITY, 3, "inf"},
	    {-INFINITY, 3, "-inf"},
	    {NAN, 3, "nan"},
	    {-NAN, 3, "nan"},
	};
	for (const FloatCase& c : cases) {
		EXPECT_STREQ(zentil::fStringOutOf(c.what, c.dez).String(), c.expected)
		    << c.what << " with " << c.dez << " decimals";
	}
}

TEST(TextNumbers, MoreThanTenDecimalsGiveTen)
{
	for (float what : {0.5f, 0.999f, -3.3f, 1e-9f}) {
		EXPECT_STREQ(zentil::fStringOutOf(what, 11).String(),
		             zentil::fStringOutOf(what, 10).String());
		EXPECT_STREQ(zentil::fStringOutOf(what, 1000).String(),
		             zentil::fStringOutOf(what, 10).String());
	}
	// The loop only compares results with each other; this fixed text pins the limit at ten
	// digits.
	EXPECT_STREQ(zentil::fStringOutOf(0.5f, 12).String(), "0.5000000000");
}

TEST(TextNumbers, SeparatorIsAPointUnderAnyLocale)
{
	CommaLocale comma;
	if (!comma.Active())
		GTEST_SKIP() << "no locale with a decimal comma is installed";
	for (const FloatCase& c : kWorkedExamples)
		EXPECT_STREQ(zentil::fStringOutOf(c.what, c.dez).String(), c.expected) << c.what;
	// The worked examples stay far below 2^31, so this value covers the larger range under the
	// comma locale too.
	EXPECT_STREQ(zentil::fStringOutOf(3e9f, 2).String(), "3000000000.00");
	EXPECT_STREQ(zentil::StringOutOf(-1234567).String(), "-1234567");
}
