// The exact value beside the expansion: against matrices whose determinant is known because they
// are built as products (lower triangular × permutation × upper triangular, rows scaled by
// powers of two), singular ones, inf and NaN, the limits it gives up at, stopping it, and the
// verdict on how many digits of a value's text are right.
#include <ExactDeterminant.h>
#include <ExpansionJob.h>
#include <ReferenceCalculation.h>
#include <ReferenceVerdict.h>
#include <Watchdog.h>
#include <zentil.h>

#include <gtest/gtest.h>

#include <flint/fmpq_mat.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// An n × n matrix of floats with a determinant known from its factors.
struct KnownMatrix {
	int n = 0;
	std::vector<float> entries;
	// The determinant, exact in a double: a product of small integers and powers of two.
	double determinant = 1;
};

int PermutationSign(const std::vector<int>& permutation)
{
	std::vector<bool> seen(permutation.size(), false);
	int sign = 1;
	for (std::size_t start = 0; start < permutation.size(); start++) {
		std::size_t length = 0;
		for (std::size_t at = start; !seen[at]; at = static_cast<std::size_t>(permutation[at])) {
			seen[at] = true;
			length++;
		}
		if (length > 0 && length % 2 == 0)
			sign = -sign;
	}
	return sign;
}

// L · P · U with L unit lower triangular and U upper triangular, off-diagonal entries in
// {-1, 0, 1}, U's diagonal from `diagonal` (cycled); then row r times 2^rowPowers[r].
KnownMatrix Product(int n, std::vector<int> diagonal, std::vector<int> rowPowers = {},
                    unsigned seed = 1)
{
	std::mt19937 random(seed);
	std::uniform_int_distribution<int> small(-1, 1);
	std::vector<std::int64_t> lower(n * n, 0), upper(n * n, 0);
	KnownMatrix known;
	known.n = n;
	for (int r = 0; r < n; r++) {
		for (int c = 0; c < n; c++) {
			if (c < r)
				lower[c + r * n] = small(random);
			if (c > r)
				upper[c + r * n] = small(random);
		}
		lower[r + r * n] = 1;
		int d = diagonal[r % diagonal.size()];
		upper[r + r * n] = d;
		known.determinant *= d;
	}
	std::vector<int> permutation(n);
	std::iota(permutation.begin(), permutation.end(), 0);
	std::shuffle(permutation.begin(), permutation.end(), random);
	known.determinant *= PermutationSign(permutation);
	known.entries.resize(n * n);
	for (int r = 0; r < n; r++) {
		int power = rowPowers.empty() ? 0 : rowPowers[r % rowPowers.size()];
		known.determinant = std::ldexp(known.determinant, power);
		for (int c = 0; c < n; c++) {
			// (L P U)[r][c]: row k of P U is row permutation[k] of U.
			std::int64_t sum = 0;
			for (int k = 0; k < n; k++)
				sum += lower[k + r * n] * upper[c + permutation[k] * n];
			known.entries[c + r * n] = std::ldexp(static_cast<float>(sum), power);
		}
	}
	return known;
}

ExactDeterminant Exact(const KnownMatrix& known, float koeffizient = 1)
{
	return ExactDeterminant::Compute(known.entries.data(), known.n, koeffizient, ReferenceLimits{});
}

ExactDeterminant ExactOf(float value, float koeffizient = 1)
{
	return ExactDeterminant::Compute(&value, 1, koeffizient, ReferenceLimits{});
}

struct KnownCase {
	const char* name;
	int n;
	std::vector<int> diagonal;
	std::vector<int> rowPowers;
};

TEST(ExactReference, FindsTheDeterminantOfProductsOfKnownFactors)
{
	const KnownCase cases[] = {
	    {"1 x 1", 1, {-7}, {}},
	    {"2 x 2", 2, {3, -2}, {}},
	    {"30 x 30", 30, {1, 2, -1, 1, 3}, {}},
	    {"100 x 100", 100, {1, -1, 2, 1, 1, 1, 1, 1, 1, 3}, {}},
	    {"near the largest float", 2, {1, 1}, {126, 1}},
	    {"30 x 30 beyond the float range", 30, {2, -1}, {20, 5, -3}},
	    {"near the smallest float", 2, {1, 3}, {-70, -70}},
	    {"30 x 30 far below the float range", 30, {1, 3, 1}, {-40, -20}},
	};
	for (const KnownCase& c : cases) {
		SCOPED_TRACE(c.name);
		KnownMatrix known = Product(c.n, c.diagonal, c.rowPowers);
		ExactDeterminant exact = Exact(known);
		ASSERT_EQ(exact.outcome, ExactDeterminant::Outcome::Exact) << exact.reason;
		EXPECT_EQ(exact.Approximation(), known.determinant);
		EXPECT_EQ(exact.Sign(), known.determinant > 0 ? 1 : -1);
	}
}

// A float as the rational number it is.
void SetRational(fmpq_t rational, float value)
{
	int exponent = 0;
	float fraction = std::frexp(value, &exponent);
	fmpz_set_si(fmpq_numref(rational), static_cast<slong>(std::ldexp(fraction, 24)));
	fmpz_one(fmpq_denref(rational));
	exponent -= 24;
	if (exponent >= 0)
		fmpz_mul_2exp(fmpq_numref(rational), fmpq_numref(rational), static_cast<ulong>(exponent));
	else
		fmpz_mul_2exp(fmpq_denref(rational), fmpq_denref(rational), static_cast<ulong>(-exponent));
	fmpq_canonicalise(rational);
}

// The determinant over the rationals, by FLINT's own elimination, cut off after 60 decimals.
std::string RationalDeterminantText(const std::vector<float>& entries, int n, float koeffizient)
{
	fmpq_mat_t matrix;
	fmpq_mat_init(matrix, n, n);
	for (int r = 0; r < n; r++)
		for (int c = 0; c < n; c++)
			SetRational(fmpq_mat_entry(matrix, r, c), entries[c + r * n]);
	fmpq_t determinant, factor;
	fmpq_init(determinant);
	fmpq_init(factor);
	fmpq_mat_det(determinant, matrix);
	SetRational(factor, koeffizient);
	fmpq_mul(determinant, determinant, factor);
	fmpz_t scaled, power;
	fmpz_init(scaled);
	fmpz_init_set_ui(power, 10);
	fmpz_pow_ui(power, power, 60);
	fmpz_abs(scaled, fmpq_numref(determinant));
	fmpz_mul(scaled, scaled, power);
	fmpz_fdiv_q(scaled, scaled, fmpq_denref(determinant));
	char* digits = fmpz_get_str(nullptr, 10, scaled);
	std::string text = digits;
	flint_free(digits);
	if (text.size() < 61)
		text.insert(0, 61 - text.size(), '0');
	text.insert(text.size() - 60, ".");
	if (fmpq_sgn(determinant) < 0)
		text.insert(0, "-");
	fmpz_clear(power);
	fmpz_clear(scaled);
	fmpq_clear(factor);
	fmpq_clear(determinant);
	fmpq_mat_clear(matrix);
	return text;
}

// Random floats of every kind: small ones, exponents across the whole range, subnormals, small
// integers with zeros, signed zeros and powers of two; some with two equal rows.
TEST(ExactReference, AgreesWithTheRationalDeterminantOnRandomFloats)
{
	std::mt19937 random(11);
	for (int trial = 0; trial < 120; trial++) {
		int n = 1 + trial % 24;
		int kind = trial % 5;
		std::vector<float> entries(n * n);
		for (float& entry : entries) {
			std::uniform_real_distribution<float> unit(-1, 1);
			if (kind == 0) {
				entry = unit(random);
			} else if (kind == 1) {
				entry =
				    std::ldexp(unit(random), std::uniform_int_distribution<int>(-149, 120)(random));
			} else if (kind == 2) {
				entry = random() % 3 == 0 ? 0.0f : static_cast<float>(random() % 7) - 3;
			} else if (kind == 3) {
				std::uint32_t bits = random() & 0x807fffffu;
				std::memcpy(&entry, &bits, sizeof entry);
			} else {
				entry =
				    random() % 2 ? -0.0f : std::ldexp(1.0f, static_cast<int>(random() % 60) - 30);
			}
		}
		if (trial % 7 == 0 && n > 1)
			std::copy(entries.begin(), entries.begin() + n, entries.begin() + n);
		float koeffizient = trial % 3 == 0 ? -0.375f : 1.0f;
		SCOPED_TRACE("trial " + std::to_string(trial));
		ExactDeterminant exact =
		    ExactDeterminant::Compute(entries.data(), n, koeffizient, ReferenceLimits{});
		EXPECT_EQ(exact.FixedText(60), RationalDeterminantText(entries, n, koeffizient));
	}
}

TEST(ExactReference, WritesTheExactDigitsCutOffAsTheBoxDoes)
{
	// -7 · 3 · 2^-3 = -2.625, and 0.375, which the box's own texts cut to 0.374.
	EXPECT_EQ(Exact(Product(2, {-7, 3}, {-3, 0})).FixedText(3), "-2.625");
	EXPECT_EQ(ExactOf(0.375f).FixedText(3), "0.375");
	EXPECT_EQ(ExactOf(0.375f).FixedText(2), "0.37");
	EXPECT_EQ(ExactOf(-0.0001f).FixedText(3), "-0.000");
	EXPECT_EQ(ExactOf(7).FixedText(0), "7.");
	EXPECT_EQ(ExactOf(16777215.0f, 4096).FixedText(1), "68719472640.0");
	// 2^127 · 2^127: beyond forty digits the text is cut to thirteen with an exponent.
	EXPECT_EQ(ExactOf(std::ldexp(1.0f, 127), std::ldexp(1.0f, 127)).ShownText(3),
	          "2.894802230932e+76");
}

TEST(ExactReference, TheCoefficientMultipliesTheDeterminant)
{
	KnownMatrix known = Product(2, {3, -2});
	EXPECT_EQ(Exact(known, -0.5f).Approximation(), known.determinant * -0.5);
	EXPECT_EQ(Exact(known, 0).FixedText(3), "0.000");
}

TEST(ExactReference, ASingularMatrixHasTheExactValueZero)
{
	struct Singular {
		const char* name;
		int n;
		int copiedRow; // -1: row 1 is all zeros
	};
	for (Singular s : {Singular{"two equal rows of 30", 30, 0},
	                   Singular{"two equal rows of 100", 100, 7}, Singular{"a zero row", 30, -1}}) {
		SCOPED_TRACE(s.name);
		KnownMatrix known = Product(s.n, {1, 2, 3});
		for (int c = 0; c < s.n; c++)
			known.entries[c + s.n] = s.copiedRow < 0 ? 0 : known.entries[c + s.copiedRow * s.n];
		ExactDeterminant exact = Exact(known);
		ASSERT_EQ(exact.outcome, ExactDeterminant::Outcome::Exact) << exact.reason;
		EXPECT_EQ(exact.Sign(), 0);
		EXPECT_EQ(exact.FixedText(3), "0.000");
	}
}

TEST(ExactReference, InfOrNaNAnywhereGivesNoReference)
{
	const float inf = std::numeric_limits<float>::infinity();
	const float nan = std::numeric_limits<float>::quiet_NaN();
	std::vector<float> twoByTwo = {1, 2, 3, 4};
	for (int at = 0; at < 4; at++) {
		for (float bad : {inf, -inf, nan}) {
			std::vector<float> entries = twoByTwo;
			entries[at] = bad;
			ExactDeterminant exact =
			    ExactDeterminant::Compute(entries.data(), 2, 1, ReferenceLimits{});
			EXPECT_EQ(exact.outcome, ExactDeterminant::Outcome::NotFinite);
		}
	}
	ExactDeterminant coefficient = ExactDeterminant::Compute(twoByTwo.data(), 2, nan, {});
	ASSERT_EQ(coefficient.outcome, ExactDeterminant::Outcome::NotFinite);
	EXPECT_EQ(JudgeValue(nan, "nan", 3, coefficient).Line(),
	          "No reference: the matrix holds inf/NaN");
}

TEST(ExactReference, GivesUpWithItsReasonBeyondItsLimits)
{
	KnownMatrix known = Product(200, {1, 2, 3, 5, 7});
	ReferenceLimits quick;
	quick.seconds = 1e-4;
	ExactDeterminant slow = ExactDeterminant::Compute(known.entries.data(), 200, 1, quick);
	EXPECT_EQ(slow.outcome, ExactDeterminant::Outcome::TooSlow);
	EXPECT_NE(slow.reason.find("the limit of 0.0001 seconds"), std::string::npos) << slow.reason;

	ReferenceLimits small;
	small.bytes = 4096;
	ExactDeterminant large = ExactDeterminant::Compute(known.entries.data(), 200, 1, small);
	EXPECT_EQ(large.outcome, ExactDeterminant::Outcome::TooLarge);
	EXPECT_NE(large.reason.find("more than the memory budget"), std::string::npos) << large.reason;
	EXPECT_LT(ExactDeterminant::BytesNeeded(known.entries.data(), 200),
	          ExpansionJob::DefaultMemoryBudget());
}

// A singular 500 x 500 takes every prime up to the bound, seconds of work: stopping it ends it
// at its next step.
TEST(ExactReference, StoppingTheReferenceStopsIt)
{
	KnownMatrix known = Product(500, {1, 2, 3});
	for (int c = 0; c < 500; c++)
		known.entries[c + 500] = known.entries[c];
	ReferenceCalculation reference(known.entries.data(), 500, 1, ReferenceLimits{});
	ASSERT_TRUE(reference.Start());
	ASSERT_TRUE(kivrel_test::WaitUntil([&] { return reference.FractionDone() > 0; },
	                                   std::chrono::seconds(60)));
	EXPECT_FALSE(reference.Ended());
	reference.Stop();
	ASSERT_TRUE(reference.Wait(30));
	EXPECT_EQ(reference.Result().outcome, ExactDeterminant::Outcome::Stopped);
}

TEST(ExactReference, ARunOnItsOwnThreadGivesTheSameValue)
{
	KnownMatrix known = Product(30, {2, -3, 1});
	ReferenceCalculation reference(known.entries.data(), 30, 1, ReferenceLimits{});
	ASSERT_TRUE(reference.Start());
	ASSERT_TRUE(reference.Wait(60));
	EXPECT_EQ(reference.Result().Approximation(), known.determinant);
	EXPECT_EQ(reference.FractionDone(), 1.0);
}

struct VerdictCase {
	float value;
	ExactDeterminant exact;
	const char* line;
};

TEST(ExactReference, SaysHowManyDigitsOfTheValueAreRight)
{
	const float inf = std::numeric_limits<float>::infinity();
	const VerdictCase cases[] = {
	    {140718016.0f, ExactOf(14071721, 10),
	     "Reference 140717210.000: the first 5 digits are right"},
	    {3, ExactOf(3), "Reference 3.000: all digits shown are right"},
	    {0.001f, ExactOf(-0.002f), "Reference -0.002: the sign is wrong"},
	    {2.999f, ExactOf(3), "Reference 3.000: no digit is right"},
	    {1.5f, ExactOf(1.25f), "Reference 1.250: the first digit is right"},
	    {99.5f, ExactOf(100.5f), "Reference 100.500: no digit is right"},
	    // The box's texts cut 0.375 to 0.374: its last digit is not the exact value's.
	    {0.375f, ExactOf(0.375f), "Reference 0.375: the first 2 digits are right"},
	    {0, ExactOf(1e-30f), "Reference 0.000: all digits shown are right"},
	    {0.5f, ExactOf(0), "Reference 0.000: no digit is right"},
	    {inf, ExactOf(std::ldexp(1.0f, 127), 4),
	     "Reference 680564733841876926926749214863536422912.000: no digit is right"},
	};
	for (const VerdictCase& c : cases) {
		std::string text = zentil::fStringOutOf(c.value, 3).String();
		SCOPED_TRACE(text);
		EXPECT_EQ(JudgeValue(c.value, text, 3, c.exact).Line(), c.line);
	}
}

} // namespace
