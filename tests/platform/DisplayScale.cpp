// Where the display's scale comes from: KIVREL_SCALE before the desktop's GDK_SCALE and
// Xft.dpi, whole numbers 1 … 4 only, the dots per inch rounded to the nearest scale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "server/backend/DisplayScale.h"

namespace {

// Sets or clears the variables for one case and puts back what was there.
class Environment {
public:
	Environment(const char* kivrel, const char* gdk)
	    : fKivrel(Saved("KIVREL_SCALE")), fGdk(Saved("GDK_SCALE"))
	{
		Put("KIVREL_SCALE", kivrel);
		Put("GDK_SCALE", gdk);
	}
	~Environment()
	{
		Put("KIVREL_SCALE", fKivrel.has ? fKivrel.value.c_str() : nullptr);
		Put("GDK_SCALE", fGdk.has ? fGdk.value.c_str() : nullptr);
	}

private:
	struct Value {
		bool has = false;
		std::string value;
	};
	static Value Saved(const char* name)
	{
		const char* value = std::getenv(name);
		return value != nullptr ? Value{true, value} : Value{};
	}
	static void Put(const char* name, const char* value)
	{
		if (value != nullptr)
			setenv(name, value, 1);
		else
			unsetenv(name);
	}
	Value fKivrel, fGdk;
};

} // namespace

TEST(DisplayScale, OnX11TheOverrideWinsThenGdkScaleThenXftDpi)
{
	struct Case {
		const char* kivrel;
		const char* gdk;
		const char* resources;
		int32 expected;
	};
	const Case cases[] = {
	    {nullptr, nullptr, "", 1},
	    {nullptr, nullptr, "Xft.dpi:\t192\nXft.antialias:\t1\n", 2},
	    {nullptr, nullptr, "Xft.antialias: 1\nXft.dpi: 144\n", 2}, // 1.5 rounds up
	    {nullptr, nullptr, "Xft.dpi: 120\n", 1},                   // 1.25 rounds down
	    {nullptr, nullptr, "Xft.dpi: 288\n", 3},
	    {nullptr, nullptr, "Xft.dpi: 1000\n", 4}, // held to the largest
	    {nullptr, nullptr, "Xft.dpi: 48\n", 1},   // never below 1
	    {nullptr, nullptr, "Xft.dpi: lots\n", 1},
	    {nullptr, nullptr, "Xft.dpi: 96\nXft.dpi: 192\n", 2}, // the last entry counts
	    {nullptr, nullptr, "Xft.dpiX: 192\n!Xft.dpi 192\n", 1},
	    {nullptr, "2", "", 2},
	    {nullptr, "2", "Xft.dpi: 96\n", 2},
	    {nullptr, "1", "Xft.dpi: 192\n", 1},
	    {nullptr, "1.5", "Xft.dpi: 192\n", 2}, // not a whole number: Xft.dpi decides
	    {"3", "2", "Xft.dpi: 192\n", 3},
	    {"1", nullptr, "Xft.dpi: 192\n", 1},
	    {"5", nullptr, "Xft.dpi: 192\n", 2}, // out of range: left aside
	    {"two", "3", "", 3},
	    {"", nullptr, "Xft.dpi: 192\n", 2},
	};
	for (const Case& c : cases) {
		Environment environment(c.kivrel, c.gdk);
		EXPECT_EQ(display_scale::ForX11(c.resources), c.expected)
		    << (c.kivrel ? c.kivrel : "-") << " " << (c.gdk ? c.gdk : "-") << " " << c.resources;
	}
}

TEST(DisplayScale, OnWaylandTheOverrideWinsThenTheLargestOutputScale)
{
	struct Case {
		const char* kivrel;
		int32 output;
		int32 expected;
	};
	const Case cases[] = {
	    {nullptr, 1, 1}, {nullptr, 2, 2}, {nullptr, 7, 4}, {nullptr, 0, 1}, {"", 2, 2},
	    {"1", 2, 1},     {"3", 1, 3},     {"0", 2, 2},     {"2.5", 1, 1},   {"two", 2, 2},
	};
	for (const Case& c : cases) {
		Environment environment(c.kivrel, nullptr);
		EXPECT_EQ(display_scale::ForOutputs(c.output), c.expected)
		    << (c.kivrel ? c.kivrel : "-") << " on " << c.output;
	}
}

TEST(DisplayScale, TheOverrideTakesOnlyWholeScalesFromOneToFour)
{
	const std::pair<const char*, int32> cases[] = {
	    {"1", 1}, {"2", 2}, {"4", 4}, {"0", 0}, {"5", 0}, {"-2", 0}, {"2x", 0}, {"1.5", 0},
	};
	for (const auto& [text, expected] : cases) {
		Environment environment(text, nullptr);
		EXPECT_EQ(display_scale::Override(), expected) << text;
	}
}
