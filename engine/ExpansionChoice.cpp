/*
 * Chooses how a determinant is expanded from facts about its matrix: FirstWay picks the start,
 * NextWay the successor once a way gives up, and ReachableSetLimit a bound that depends on whether
 * a dense successor fits. No state is kept between calls.
 */
#include "ExpansionChoice.h"

#include <cstdlib>
#include <cstring>
#include <limits>

bool LiteralExpansionChosen()
{
	const char* choice = std::getenv("KIVREL_EXPANSION");
	return choice != nullptr && std::strcmp(choice, "literal") == 0;
}

ChosenWay FirstWay(const WayFacts& facts)
{
	bool mostlyNonzero = facts.nonzeroFraction >= kMostlyNonzero;
	if (facts.literal)
		return ChosenWay::literal;
	switch (facts.setting) {
	case ExpansionWay::dense:
		// A set way still has to fit: dense falls back to cover, then firstRow, then cached, which
		// has no fit test here.
		return facts.denseFits      ? ChosenWay::dense
		       : facts.coverFits    ? ChosenWay::cover
		       : facts.firstRowFits ? ChosenWay::firstRow
		                            : ChosenWay::cached;
	case ExpansionWay::firstRow:
		return facts.firstRowFits ? ChosenWay::firstRow : ChosenWay::cached;
	case ExpansionWay::reachable:
		return ChosenWay::reachable;
	case ExpansionWay::cached:
		return ChosenWay::cached;
	case ExpansionWay::automatic:
		break;
	}
	// Up to kDenseAnywayUpTo the share of nonzeros is ignored; above it, a sparser matrix goes to
	// reachable even where dense fits.
	if (facts.denseFits && (facts.n <= kDenseAnywayUpTo || mostlyNonzero))
		return ChosenWay::dense;
	if (!facts.denseFits && facts.coverFits && mostlyNonzero)
		return ChosenWay::cover;
	if (!facts.denseFits && facts.firstRowFits && mostlyNonzero)
		return ChosenWay::firstRow;
	return ChosenWay::reachable;
}

ChosenWay NextWay(ChosenWay gaveUp, const WayFacts& facts)
{
	// Sparsity no longer counts here. After any way but reachable the answer is cached, even after
	// cached itself.
	if (gaveUp == ChosenWay::reachable && facts.denseFits)
		return ChosenWay::dense;
	if (gaveUp == ChosenWay::reachable && facts.coverFits)
		return ChosenWay::cover;
	if (gaveUp == ChosenWay::reachable && facts.firstRowFits)
		return ChosenWay::firstRow;
	return ChosenWay::cached;
}

std::uint64_t ReachableSetLimit(const WayFacts& facts)
{
	// The bound is a fraction of the 2^n subsets; n < 64 keeps the shift defined.
	if ((facts.denseFits || facts.coverFits || facts.firstRowFits) && facts.n < 64)
		return (std::uint64_t(1) << facts.n) >> kReachablePartShift;
	return std::numeric_limits<std::uint64_t>::max();
}

const char* WayName(ChosenWay way)
{
	switch (way) {
	case ChosenWay::literal:
		return "literal";
	case ChosenWay::dense:
		return "dense layers";
	case ChosenWay::cover:
		return "dense layers by column families";
	case ChosenWay::firstRow:
		return "dense layers by first-row minors";
	case ChosenWay::reachable:
		return "reachable layers";
	case ChosenWay::cached:
		return "cached recursion";
	}
	return "";
}
