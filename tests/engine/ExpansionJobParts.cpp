// The expansion job's parts that hold no threads: the choice of the way, with the ways that take
// over one after the other when one gives up, and the progress steps that its stages earn.
#include <ExpansionChoice.h>
#include <ProgressSteps.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using W = ChosenWay;

// Joins the ways into one string, so that a failed comparison prints both orders as readable
// names. An empty list gives an empty string.
std::string Names(const std::vector<ChosenWay>& ways)
{
	std::string names;
	for (ChosenWay way : ways)
		names += std::string(names.empty() ? "" : ", ") + WayName(way);
	return names;
}

// The first way, then the next each time the one before gives up, until the recursion, which
// follows itself.
std::vector<ChosenWay> Order(const WayFacts& facts)
{
	// The same facts go to FirstWay and to every NextWay, so an order depends on nothing but the
	// facts of its case.
	std::vector<ChosenWay> order = {FirstWay(facts)};
	// The bound of six ends the loop should the ways never reach the recursion. The longest order
	// expected below has four entries, so such a run shows up as a mismatch instead of a hang.
	while (order.back() != W::cached && order.size() < 6)
		order.push_back(NextWay(order.back(), facts));
	// One call past the end of the loop: asked for what follows the recursion, NextWay has to
	// answer with the recursion again. That is why every expected order ends in W::cached twice.
	order.push_back(NextWay(order.back(), facts));
	return order;
}

// Each case fixes the whole chain, not just the first choice. In these cases the reachable sets
// hand on to whichever of dense, column families or first-row minors fits, while those three go
// straight to the recursion when they give up, even where another of them would fit.
TEST(ExpansionWayChoice, TheWaysInTheOrderTheyAreTaken)
{
	const ExpansionWay automatic = ExpansionWay::automatic, dense = ExpansionWay::dense,
	                   firstRow = ExpansionWay::firstRow, reachable = ExpansionWay::reachable,
	                   cached = ExpansionWay::cached;
	struct Case {
		const char* name;
		// n, nonzero fraction, dense fits, first-row fits, literal, setting, families fit
		WayFacts facts;
		// Includes the repeated recursion that Order() appends, so a new case needs it too.
		std::vector<ChosenWay> order;
	};
	// Both thresholds are tested on their edge: a fraction of exactly kMostlyNonzero still counts
	// as mostly nonzero, and order kDenseAnywayUpTo still goes dense with a tenth of its entries
	// nonzero, while one order more starts with the reachable sets.
	const Case cases[] = {
	    {"literal whatever the setting",
	     {20, 1, true, true, true, dense},
	     {W::literal, W::cached, W::cached}},
	    {"dense where it fits",
	     {24, 0.9, true, true, false, automatic},
	     {W::dense, W::cached, W::cached}},
	    {"mostly nonzero at the threshold",
	     {24, kMostlyNonzero, true, true, false, automatic},
	     {W::dense, W::cached, W::cached}},
	    {"zeros: the reachable sets, then dense",
	     {24, 0.5, true, true, false, automatic},
	     {W::reachable, W::dense, W::cached, W::cached}},
	    {"small orders dense anyway",
	     {kDenseAnywayUpTo, 0.1, true, true, false, automatic},
	     {W::dense, W::cached, W::cached}},
	    {"one order above",
	     {kDenseAnywayUpTo + 1, 0.1, true, true, false, automatic},
	     {W::reachable, W::dense, W::cached, W::cached}},
	    {"too large for dense: first-row minors",
	     {31, 0.9, false, true, false, automatic},
	     {W::firstRow, W::cached, W::cached}},
	    {"too large, zeros: reachable, then first-row minors",
	     {31, 0.5, false, true, false, automatic},
	     {W::reachable, W::firstRow, W::cached, W::cached}},
	    {"nothing dense fits",
	     {40, 0.9, false, false, false, automatic},
	     {W::reachable, W::cached, W::cached}},
	    {"dense asked for, fitting",
	     {24, 0.1, true, true, false, dense},
	     {W::dense, W::cached, W::cached}},
	    {"dense asked for, only first-row minors fit",
	     {31, 0.9, false, true, false, dense},
	     {W::firstRow, W::cached, W::cached}},
	    {"dense asked for, nothing fits",
	     {40, 0.9, false, false, false, dense},
	     {W::cached, W::cached}},
	    {"first-row minors asked for where dense fits",
	     {20, 0.9, true, true, false, firstRow},
	     {W::firstRow, W::cached, W::cached}},
	    {"first-row minors asked for, not fitting",
	     {40, 0.9, false, false, false, firstRow},
	     {W::cached, W::cached}},
	    {"reachable asked for on a dense matrix",
	     {20, 1, true, true, false, reachable},
	     {W::reachable, W::dense, W::cached, W::cached}},
	    {"cached asked for", {20, 1, true, true, false, cached}, {W::cached, W::cached}},
	    {"below the dense need: column families before first-row minors",
	     {28, 0.9, false, true, false, automatic, true},
	     {W::cover, W::cached, W::cached}},
	    {"below the dense need, zeros: reachable, then column families",
	     {28, 0.5, false, true, false, automatic, true},
	     {W::reachable, W::cover, W::cached, W::cached}},
	    {"dense asked for, column families fit",
	     {28, 0.1, false, true, false, dense, true},
	     {W::cover, W::cached, W::cached}},
	};
	for (const Case& c : cases)
		EXPECT_EQ(Names(Order(c.facts)), Names(c.order)) << c.name;
}

// Where a dense way, first-row minors or column families fit, the limit is one 256th of all column
// sets: for n = 20 that is 1048576 / 256 = 4096.
TEST(ExpansionWayChoice, TheReachableSetsAreASmallPartOfAllWhereADenseWayWouldFit)
{
	// The largest 64-bit count stands for no limit. It is also expected for 64 columns although
	// dense fits, since 2^64 sets cannot be counted in 64 bits.
	const std::uint64_t none = std::numeric_limits<std::uint64_t>::max();
	struct Case {
		const char* name;
		WayFacts facts;
		std::uint64_t limit;
	};
	// The shifted one is 64 bits wide because 1 << 31 would not fit a 32-bit int.
	const Case cases[] = {
	    {"dense fits", {20, 0.5, true, true}, (std::uint64_t(1) << 20) / 256},
	    {"first-row minors fit", {31, 0.5, false, true}, (std::uint64_t(1) << 31) / 256},
	    {"column families fit",
	     {28, 0.5, false, false, false, ExpansionWay::automatic, true},
	     (std::uint64_t(1) << 28) / 256},
	    {"nothing dense fits", {31, 0.5, false, false}, none},
	    {"too many columns for a count of sets", {64, 0.5, true, true}, none},
	};
	for (const Case& c : cases)
		EXPECT_EQ(ReachableSetLimit(c.facts), c.limit) << c.name;
}

TEST(ProgressSteps, StepsFollowTheStagesAndTheLastWaitsForTheValue)
{
	// What happens to the progress, and the steps that Take() gives right after it.
	enum class Event { way, stage, at, end, finish };
	// Fields an event does not use stay at zero, so {way} alone also expects that no step is
	// given.
	struct Step {
		Event event;
		double share = 0; // stage
		long count = 0;   // stage: chunks; at: done
		// The steps newly given by this event, not the total so far.
		int steps = 0;
	};
	struct Case {
		const char* name;
		int n;
		std::vector<Step> steps;
	};
	const Event way = Event::way, stage = Event::stage, at = Event::at, end = Event::end,
	            finish = Event::finish;
	// In the case of the way that gave up, 5 of 10 steps are given when the next way begins. Its
	// shares divide the half that is left, so its two stages of 0.5 bring 2 steps each, up to 9,
	// and Finish() gives the tenth.
	const Case cases[] = {
	    {"four even stages: the last step waits",
	     4,
	     {{stage, 0.25, 1, 0},
	      {end, 0, 0, 1},
	      {stage, 0.25, 1, 0},
	      {end, 0, 0, 1},
	      {stage, 0.25, 1, 0},
	      {end, 0, 0, 1},
	      {stage, 0.25, 1, 0},
	      {end, 0, 0, 0},
	      {finish, 0, 0, 1}}},
	    {"chunks count for their part, rounded up",
	     4,
	     {{stage, 1, 3, 0}, {at, 0, 1, 1}, {at, 0, 2, 1}, {at, 0, 3, 1}, {finish, 0, 0, 1}}},
	    {"never backwards", 10, {{stage, 1, 10, 0}, {at, 0, 5, 5}, {at, 0, 2, 0}, {at, 0, 6, 1}}},
	    {"a stage of no chunks is done at once", 4, {{stage, 0.5, 0, 2}, {stage, 0.5, 2, 0}}},
	    {"a new stage ends the one before", 4, {{stage, 0.5, 2, 0}, {stage, 0.5, 2, 2}}},
	    {"the next way has what the one that gave up left",
	     10,
	     {{stage, 0.5, 1, 0},
	      {end, 0, 0, 5},
	      {way},
	      {stage, 0.5, 1, 0},
	      {end, 0, 0, 2},
	      {stage, 0.5, 1, 0},
	      {end, 0, 0, 2},
	      {finish, 0, 0, 1}}},
	    {"shares beyond the whole are cut",
	     2,
	     {{stage, 0.8, 1, 0},
	      {end, 0, 0, 1},
	      {stage, 0.8, 1, 0},
	      {end, 0, 0, 0},
	      {finish, 0, 0, 1}}},
	    {"a way without stages", 5, {{finish, 0, 0, 5}}},
	    {"order 1", 1, {{stage, 1, 4, 0}, {at, 0, 4, 0}, {finish, 0, 0, 1}}},
	};
	for (const Case& c : cases) {
		ProgressSteps progress(c.n);
		// Running total of the steps taken, checked against the fraction after each event and
		// against n at the end.
		int given = 0;
		for (std::size_t i = 0; i < c.steps.size(); i++) {
			const Step& s = c.steps[i];
			switch (s.event) {
			case Event::way:
				progress.BeginWay();
				break;
			case Event::stage:
				progress.BeginStage(s.share, s.count);
				break;
			case Event::at:
				// The count is the chunks done so far in this stage, not an increment: 5, then 2,
				// then 6 of 10 give 5, 0 and 1 steps.
				progress.StageAt(s.count);
				break;
			case Event::end:
				// Ending a stage earns its whole share even if no chunk was ever reported, as in
				// the four even stages.
				progress.EndStage();
				break;
			case Event::finish:
				progress.Finish();
				break;
			}
			// Take() hands out only what was earned since the call before, so it must run exactly
			// once per event here.
			int steps = progress.Take();
			given += steps;
			EXPECT_EQ(steps, s.steps) << c.name << ", event " << i;
			// The fraction may reach 1 only with Finish(), even when the shares of the stages
			// already add up to the whole.
			if (s.event == Event::finish) {
				EXPECT_EQ(progress.Fraction(), 1.0) << c.name;
			} else {
				EXPECT_LT(progress.Fraction(), 1.0) << c.name << ", event " << i;
			}
			// The fraction may trail the steps given by one step at most: with 5 of 10 given it
			// must be at least 0.4. The cast keeps the division from being cut to an integer.
			EXPECT_GE(progress.Fraction(), static_cast<double>(given - 1) / c.n) << c.name;
		}
		// Cases that stop before Finish() have not earned all their steps, so only finished ones
		// must add up to n.
		if (c.steps.back().event == Event::finish) {
			EXPECT_EQ(given, c.n) << c.name;
		}
		// With no event in between, a second Take() finds nothing left, whether or not the case
		// was finished.
		EXPECT_EQ(progress.Take(), 0) << c.name;
	}
}

} // namespace
