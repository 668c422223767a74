#include "ExactDeterminant.h"

#include "ExpansionJob.h"

#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>
#include <flint/nmod_mat.h>
#include <flint/ulong_extras.h>

#include <time.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

// The value is mantissa × 2^exponent. A plain GMP number, not FLINT's: FLINT keeps the numbers
// of each thread in a cache of that thread's, which the computing thread frees when it is done.
struct ExactValue {
	mpz_t mantissa;
	long exponent = 0;

	ExactValue() { mpz_init(mantissa); }
	~ExactValue() { mpz_clear(mantissa); }
	ExactValue(const ExactValue&) = delete;
	ExactValue& operator=(const ExactValue&) = delete;
};

namespace {

// Below this order the residues alone are quicker than first finding a large divisor.
constexpr int kDivisorOrder = 10;
// The integer part's digits that ShownText still writes out in full.
constexpr std::size_t kMostFixedDigits = 40;
constexpr std::size_t kScientificDigits = 13;
// Bits that each prime adds to the modulus.
constexpr long kPrimeBits = 62;

struct Integer {
	fmpz_t v;
	Integer() { fmpz_init(v); }
	~Integer() { fmpz_clear(v); }
	Integer(const Integer&) = delete;
	Integer& operator=(const Integer&) = delete;
};

struct IntegerMatrix {
	fmpz_mat_t m;
	explicit IntegerMatrix(int n) { fmpz_mat_init(m, n, n); }
	~IntegerMatrix() { fmpz_mat_clear(m); }
	IntegerMatrix(const IntegerMatrix&) = delete;
	IntegerMatrix& operator=(const IntegerMatrix&) = delete;
};

struct ResidueMatrix {
	nmod_mat_t m;
	ResidueMatrix(int n, mp_limb_t prime) { nmod_mat_init(m, n, n, prime); }
	~ResidueMatrix() { nmod_mat_clear(m); }
	ResidueMatrix(const ResidueMatrix&) = delete;
	ResidueMatrix& operator=(const ResidueMatrix&) = delete;
};

// A float as an odd integer times a power of two (0 for zero).
struct BinaryFloat {
	std::int64_t mantissa = 0;
	int exponent = 0;
};

BinaryFloat Split(float value)
{
	BinaryFloat split;
	if (value == 0)
		return split;
	int exponent = 0;
	float fraction = std::frexp(value, &exponent);
	split.mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 24));
	split.exponent = exponent - 24;
	while ((split.mantissa & 1) == 0) {
		split.mantissa /= 2;
		split.exponent++;
	}
	return split;
}

// The matrix as odd integers and powers of two, and the powers of two that each row and column
// gives out so that every entry is an integer and no row or column is needlessly large.
struct ScaledMatrix {
	int n = 0;
	std::vector<BinaryFloat> entries;
	std::vector<int> rowShift;
	std::vector<int> columnShift;
	bool zeroLine = false; // a row or column of zeros: the determinant is 0

	int Bits(int row, int column) const
	{
		const BinaryFloat& entry = entries[column + row * n];
		if (entry.mantissa == 0)
			return 0;
		int magnitude = static_cast<int>(std::bit_width(
		    static_cast<std::uint64_t>(entry.mantissa < 0 ? -entry.mantissa : entry.mantissa)));
		return magnitude + entry.exponent - rowShift[row] - columnShift[column];
	}
	long TotalShift() const
	{
		long total = 0;
		for (int shift : rowShift)
			total += shift;
		for (int shift : columnShift)
			total += shift;
		return total;
	}
};

ScaledMatrix Scale(const float* matrix, int n)
{
	ScaledMatrix scaled;
	scaled.n = n;
	scaled.entries.resize(static_cast<std::size_t>(n) * n);
	for (std::size_t i = 0; i < scaled.entries.size(); i++)
		scaled.entries[i] = Split(matrix[i]);
	const int none = std::numeric_limits<int>::max();
	scaled.rowShift.assign(n, none);
	scaled.columnShift.assign(n, none);
	for (int r = 0; r < n; r++) {
		for (int c = 0; c < n; c++) {
			const BinaryFloat& entry = scaled.entries[c + r * n];
			if (entry.mantissa != 0)
				scaled.rowShift[r] = std::min(scaled.rowShift[r], entry.exponent);
		}
		if (scaled.rowShift[r] == none)
			scaled.zeroLine = true;
	}
	if (scaled.zeroLine)
		return scaled;
	for (int c = 0; c < n; c++) {
		for (int r = 0; r < n; r++) {
			const BinaryFloat& entry = scaled.entries[c + r * n];
			if (entry.mantissa != 0)
				scaled.columnShift[c] =
				    std::min(scaled.columnShift[c], entry.exponent - scaled.rowShift[r]);
		}
		if (scaled.columnShift[c] == none)
			scaled.zeroLine = true;
	}
	return scaled;
}

// Bits of the Hadamard bound, from above: a row of bits b and n entries has a norm below
// 2^(b + log2(n)/2).
long EstimatedBoundBits(const ScaledMatrix& scaled)
{
	int n = scaled.n;
	long halfLog = static_cast<long>(std::ceil(std::log2(std::max(n, 1)) / 2));
	long bits = 0;
	for (int r = 0; r < n; r++) {
		int widest = 0;
		for (int c = 0; c < n; c++)
			widest = std::max(widest, scaled.Bits(r, c));
		bits += widest + halfLog;
	}
	return bits + 1;
}

std::size_t FlintIntegerBytes(long bits)
{
	// Small values live in the word itself; larger ones in a GMP number of their own.
	if (bits <= 62)
		return 8;
	return 8 + 32 + 8 * static_cast<std::size_t>((bits + 63) / 64);
}

double ThreadSeconds()
{
	timespec now{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
	return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string Plural(long count, const char* one, const char* many)
{
	return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string DurationWords(double seconds)
{
	if (seconds < 1) {
		char text[32];
		std::snprintf(text, sizeof text, "%.2g seconds", seconds);
		return text;
	}
	if (seconds < 90)
		return Plural(std::lround(seconds), "second", "seconds");
	if (seconds < 90 * 60)
		return Plural(std::lround(seconds / 60), "minute", "minutes");
	if (seconds < 48 * 3600)
		return Plural(std::lround(seconds / 3600), "hour", "hours");
	return Plural(std::lround(seconds / 86400), "day", "days");
}

std::string ByteWords(std::size_t bytes)
{
	const double mebibyte = 1024.0 * 1024.0;
	double megabytes = static_cast<double>(bytes) / mebibyte;
	if (megabytes < 10 * 1024)
		return std::to_string(static_cast<long>(std::ceil(megabytes))) + " MB";
	return std::to_string(static_cast<long>(std::ceil(megabytes / 1024))) + " GB";
}

bool Asked(const std::atomic<bool>* stop)
{
	return stop != nullptr && stop->load(std::memory_order_relaxed);
}

void Report(std::atomic<double>* fraction, double value)
{
	if (fraction != nullptr)
		fraction->store(std::clamp(value, 0.0, 1.0), std::memory_order_relaxed);
}

} // namespace

ExactDeterminant ExactDeterminant::Without(Outcome outcome, std::string reason)
{
	ExactDeterminant result;
	result.outcome = outcome;
	result.reason = std::move(reason);
	return result;
}

std::size_t ExactDeterminant::BytesNeeded(const float* matrix, int n)
{
	ScaledMatrix scaled = Scale(matrix, n);
	std::size_t cells = static_cast<std::size_t>(n) * n;
	if (scaled.zeroLine)
		return cells * sizeof(BinaryFloat);
	std::size_t integers = 0;
	for (int r = 0; r < n; r++) {
		for (int c = 0; c < n; c++)
			integers += FlintIntegerBytes(scaled.Bits(r, c));
	}
	std::size_t boundBytes = static_cast<std::size_t>(EstimatedBoundBits(scaled)) / 8 + 64;
	// The split copy and the integer matrix (once more for its transpose and the divisor's
	// solver); residue matrices: ours, the copy the determinant works on and its elimination's
	// temporaries; the solver's vectors of numbers as large as the bound; the recombination.
	return cells * sizeof(BinaryFloat) + 3 * integers + 6 * cells * sizeof(mp_limb_t) +
	       8 * static_cast<std::size_t>(n) * boundBytes + 8 * boundBytes + (std::size_t{1} << 16);
}

ExactDeterminant ExactDeterminant::Compute(const float* matrix, int n, float koeffizient,
                                           const ReferenceLimits& limits,
                                           const std::atomic<bool>* stop,
                                           std::atomic<double>* fraction)
{
	ExactDeterminant result = ComputeExactly(matrix, n, koeffizient, limits, stop, fraction);
	// Every FLINT number of this call is gone: the thread's cache of them goes too, so that a
	// thread that ends leaves nothing behind.
	flint_cleanup();
	return result;
}

ExactDeterminant ExactDeterminant::ComputeExactly(const float* matrix, int n, float koeffizient,
                                                  const ReferenceLimits& limits,
                                                  const std::atomic<bool>* stop,
                                                  std::atomic<double>* fraction)
{
	std::size_t cells = static_cast<std::size_t>(n) * n;
	bool finite = std::isfinite(koeffizient);
	for (std::size_t i = 0; i < cells && finite; i++)
		finite = std::isfinite(matrix[i]);
	if (!finite)
		return Without(Outcome::NotFinite, "the matrix holds inf/NaN");

	auto value = std::make_shared<ExactValue>();
	ExactDeterminant result;
	result.outcome = Outcome::Exact;
	result.value = value;
	BinaryFloat coefficient = Split(koeffizient);
	ScaledMatrix scaled = Scale(matrix, n);
	if (coefficient.mantissa == 0 || scaled.zeroLine) {
		Report(fraction, 1);
		return result;
	}

	double startTime = ThreadSeconds();
	std::size_t allowed = limits.bytes != 0 ? limits.bytes : ExpansionJob::DefaultMemoryBudget();
	std::size_t needed = BytesNeeded(matrix, n);
	if (needed > allowed)
		return Without(Outcome::TooLarge, "it needs about " + ByteWords(needed) +
		                                      ", more than the memory budget of " +
		                                      ByteWords(allowed));

	// FLINT and GMP end the process where an allocation fails: what is not there for the whole
	// computation is found out before it begins.
	if (void* room = std::malloc(needed); room != nullptr)
		std::free(room);
	else
		return Without(Outcome::TooLarge, "there is not enough memory for it");

	IntegerMatrix integers(n);
	for (int r = 0; r < n; r++) {
		if (Asked(stop))
			return Without(Outcome::Stopped, "it was stopped");
		for (int c = 0; c < n; c++) {
			const BinaryFloat& entry = scaled.entries[c + r * n];
			fmpz* cell = fmpz_mat_entry(integers.m, r, c);
			fmpz_set_si(cell, entry.mantissa);
			if (entry.mantissa != 0)
				fmpz_mul_2exp(cell, cell,
				              static_cast<ulong>(entry.exponent - scaled.rowShift[r] -
				                                 scaled.columnShift[c]));
		}
	}

	// |det| <= bound by Hadamard's inequality, over the rows or the columns, whichever is less.
	Integer bound, columnBound;
	fmpz_mat_det_bound(bound.v, integers.m);
	{
		IntegerMatrix transposed(n);
		fmpz_mat_transpose(transposed.m, integers.m);
		fmpz_mat_det_bound(columnBound.v, transposed.m);
	}
	if (fmpz_cmp(columnBound.v, bound.v) < 0)
		fmpz_swap(columnBound.v, bound.v);
	// Residues modulo a product of more than twice the bound give the determinant with its sign.
	Integer wanted;
	fmpz_mul_2exp(wanted.v, bound.v, 1);

	Integer modulus, residue, divisor;
	fmpz_one(modulus.v);
	fmpz_one(divisor.v);
	bool divided = false;
	long primesDone = 0;
	mp_limb_t prime = UWORD(1) << 62;
	double lastStep = ThreadSeconds();
	std::string limitWords = "the limit of " + DurationWords(limits.seconds);
	while (fmpz_cmp(modulus.v, wanted.v) <= 0) {
		if (Asked(stop))
			return Without(Outcome::Stopped, "it was stopped");
		prime = n_nextprime(prime, 1);
		if (divided && fmpz_fdiv_ui(divisor.v, prime) == 0)
			continue;
		mp_limb_t determinant;
		{
			ResidueMatrix residues(n, prime);
			fmpz_mat_get_nmod_mat(residues.m, integers.m);
			determinant = nmod_mat_det(residues.m);
		}
		if (divided) {
			mp_limb_t inverse = n_invmod(fmpz_fdiv_ui(divisor.v, prime), prime);
			determinant = n_mulmod2_preinv(determinant, inverse, prime, n_preinvert_limb(prime));
		}
		fmpz_CRT_ui(residue.v, residue.v, modulus.v, determinant, prime, 0);
		fmpz_mul_ui(modulus.v, modulus.v, prime);
		primesDone++;

		if (!divided && determinant != 0 && n >= kDivisorOrder) {
			// Not singular: a large divisor of the determinant leaves only a small quotient to
			// find by residues, most often a few primes' worth.
			fmpz_mat_det_divisor(divisor.v, integers.m);
			if (fmpz_is_zero(divisor.v))
				fmpz_one(divisor.v);
			divided = true;
			fmpz_zero(residue.v);
			fmpz_one(modulus.v);
			fmpz_cdiv_q(wanted.v, bound.v, divisor.v);
			fmpz_mul_2exp(wanted.v, wanted.v, 1);
		}

		double now = ThreadSeconds();
		double stepSeconds = now - lastStep;
		lastStep = now;
		long bitsLeft =
		    static_cast<long>(fmpz_bits(wanted.v)) - static_cast<long>(fmpz_bits(modulus.v));
		long primesLeft = std::max(0L, bitsLeft / kPrimeBits + 1);
		Report(fraction,
		       static_cast<double>(primesDone) / static_cast<double>(primesDone + primesLeft));
		double spent = now - startTime;
		if (spent > limits.seconds)
			return Without(Outcome::TooSlow, "it was not done within " + limitWords);
		double expected = spent + stepSeconds * static_cast<double>(primesLeft);
		if (!divided || primesDone > 1) {
			if (fmpz_cmp(modulus.v, wanted.v) <= 0 && expected > limits.seconds)
				return Without(Outcome::TooSlow, "it would take about " + DurationWords(expected) +
				                                     ", longer than " + limitWords);
		}
	}
	// The symmetric residue is the quotient, with its sign.
	Integer half;
	fmpz_fdiv_q_2exp(half.v, modulus.v, 1);
	if (fmpz_cmp(residue.v, half.v) > 0)
		fmpz_sub(residue.v, residue.v, modulus.v);
	Integer product;
	fmpz_mul(product.v, residue.v, divisor.v);
	fmpz_mul_si(product.v, product.v, coefficient.mantissa);
	value->exponent = scaled.TotalShift() + coefficient.exponent;
	if (!fmpz_is_zero(product.v)) {
		flint_bitcnt_t twos = fmpz_val2(product.v);
		fmpz_tdiv_q_2exp(product.v, product.v, twos);
		value->exponent += static_cast<long>(twos);
	} else {
		value->exponent = 0;
	}
	fmpz_get_mpz(value->mantissa, product.v);
	Report(fraction, 1);
	return result;
}

int ExactDeterminant::Sign() const
{
	return Known() ? mpz_sgn(value->mantissa) : 0;
}

std::string ExactDeterminant::FixedText(int decimals) const
{
	decimals = std::max(0, decimals);
	std::string digits;
	if (Known() && mpz_sgn(value->mantissa) != 0) {
		mpz_t scaled, ten;
		mpz_init(scaled);
		mpz_init(ten);
		mpz_abs(scaled, value->mantissa);
		mpz_ui_pow_ui(ten, 10, static_cast<unsigned long>(decimals));
		mpz_mul(scaled, scaled, ten);
		if (value->exponent >= 0)
			mpz_mul_2exp(scaled, scaled, static_cast<mp_bitcnt_t>(value->exponent));
		else
			mpz_fdiv_q_2exp(scaled, scaled, static_cast<mp_bitcnt_t>(-value->exponent));
		digits.resize(mpz_sizeinbase(scaled, 10) + 2);
		mpz_get_str(digits.data(), 10, scaled);
		digits.resize(std::strlen(digits.c_str()));
		mpz_clear(ten);
		mpz_clear(scaled);
	}
	if (digits.size() < static_cast<std::size_t>(decimals) + 1)
		digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
	digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
	if (Sign() < 0)
		digits.insert(0, "-");
	return digits;
}

std::string ExactDeterminant::ShownText(int decimals) const
{
	std::string fixed = FixedText(decimals);
	std::size_t sign = fixed[0] == '-' ? 1 : 0;
	std::size_t integerDigits = fixed.find('.') - sign;
	if (integerDigits <= kMostFixedDigits)
		return fixed;
	std::string shown =
	    fixed.substr(0, sign + 1) + "." + fixed.substr(sign + 1, kScientificDigits - 1);
	return shown + "e+" + std::to_string(integerDigits - 1);
}

double ExactDeterminant::Approximation() const
{
	if (!Known() || mpz_sgn(value->mantissa) == 0)
		return 0;
	long exponent = 0;
	double fraction = mpz_get_d_2exp(&exponent, value->mantissa);
	long total = static_cast<long>(exponent) + value->exponent;
	if (total > 4096)
		return fraction < 0 ? -HUGE_VAL : HUGE_VAL;
	if (total < -4096)
		return 0;
	return std::ldexp(fraction, static_cast<int>(total));
}
