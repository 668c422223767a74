#pragma once

// Which form of the expansion runs. KIVREL_EXPANSION=literal in the environment chooses the
// literal first-row expansion, the reference form, for the application's calculations; anything
// else, or nothing, the fast one. Both give the same value. Within the fast one, a job chooses its
// way from a few facts of the matrix and the budget, and takes the next way when one gives up for
// want of memory; every way gives the same bits, so the choice is one of time and memory alone.

#include "ExpansionJob.h"

#include <cstdint>

bool LiteralExpansionChosen();

// The ways a job computes its value by.
enum class ChosenWay { literal, dense, cover, firstRow, reachable, cached };

// What the choice goes by.
struct WayFacts {
	int n = 1;
	double nonzeroFraction = 1; // of the matrix's elements
	bool denseFits = false;     // every minor's dense layers fit in the budget
	bool firstRowFits = false;  // the first row's minors' layers fit, whether or not those do
	bool literal = false;       // the reference form was asked for
	ExpansionWay setting = ExpansionWay::automatic;
	// column families fit where the dense layers do not, and cost less than the first row's
	// minors (DenseCover.h)
	bool coverFits = false;
};

// A matrix with at least this part of its elements nonzero is dense: the zero skipping would
// reach nearly every minor anyway, each at ten times the cost.
inline constexpr double kMostlyNonzero = 0.7;
// Up to this order the dense layers take well under a millisecond, whatever the zeros.
inline constexpr int kDenseAnywayUpTo = 16;
// Where the dense layers (or the first row's minors' layers) would fit, the reachable layers are
// followed only while they reach at most this part of all 2^n column sets: a set reached costs
// some ten times a dense one, and finding out that there are too many must cost little beside
// the dense layers.
inline constexpr int kReachablePartShift = 8; // 1/256

// The way a job begins with.
ChosenWay FirstWay(const WayFacts& facts);
// The way that takes over when `gaveUp` stopped short for want of memory. The recursion follows
// itself: it tries again with less.
ChosenWay NextWay(ChosenWay gaveUp, const WayFacts& facts);
// How many column sets the reachable layers may reach before they give up for the next way.
std::uint64_t ReachableSetLimit(const WayFacts& facts);
// "literal", "dense layers", "dense layers by column families", "dense layers by first-row
// minors", "reachable layers" or "cached recursion".
const char* WayName(ChosenWay way);
