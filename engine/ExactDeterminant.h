#pragma once

// Koeffizient × det of a matrix of 32-bit floats, exactly: every float is a binary fraction, so
// scaling each row and column by a power of two gives an integer matrix, whose determinant FLINT
// finds from its residues modulo word-sized primes, recombined until the Hadamard bound is
// passed. Nothing is rounded; the value is an integer times a power of two.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

struct ReferenceLimits {
	// Processor time of the thread that computes, in seconds; a run that would need more gives
	// up as soon as its first steps show so.
	double seconds = 60;
	// Bytes the computation may hold; 0: the expansion's default budget.
	std::size_t bytes = 0;
};

struct ExactValue;

class ExactDeterminant {
public:
	enum class Outcome {
		Exact,     // the value is known
		NotFinite, // an entry or the coefficient is inf or NaN
		Stopped,   // asked to stop
		TooSlow,   // would take, or took, longer than the limit
		TooLarge,  // needs more memory than the limit
		NoThread,  // no thread could be started for it
	};

	// The matrix is n × n, row after row. `stop` is read between steps (the longest, near 500
	// rows, takes about half a second); `fraction` is set from 0 to 1 as the steps are done.
	static ExactDeterminant Compute(const float* matrix, int n, float koeffizient,
	                                const ReferenceLimits& limits,
	                                const std::atomic<bool>* stop = nullptr,
	                                std::atomic<double>* fraction = nullptr);
	// What Compute holds at most for this matrix, in bytes.
	static std::size_t BytesNeeded(const float* matrix, int n);
	// An outcome without a value, with the words that say why.
	static ExactDeterminant Without(Outcome outcome, std::string reason);

	Outcome outcome = Outcome::Stopped;
	// Why there is no value, in words that follow "No reference: ".
	std::string reason;

	bool Known() const { return outcome == Outcome::Exact; }
	// -1, 0 or 1; 0 unless Known().
	int Sign() const;
	// The value cut off toward zero after `decimals` decimals, as the result box writes numbers:
	// "-12.374" for -12.3749…, "-0.000" for a small negative value, the point even with none.
	std::string FixedText(int decimals) const;
	// The same value for reading: FixedText while the integer part has at most 40 digits, beyond
	// that its first 13 digits, cut off, with a decimal exponent ("1.234567890123e+3000").
	std::string ShownText(int decimals) const;
	// The nearest double, ±inf beyond its range.
	double Approximation() const;

private:
	static ExactDeterminant ComputeExactly(const float* matrix, int n, float koeffizient,
	                                       const ReferenceLimits& limits,
	                                       const std::atomic<bool>* stop,
	                                       std::atomic<double>* fraction);

	std::shared_ptr<const ExactValue> value;
};
