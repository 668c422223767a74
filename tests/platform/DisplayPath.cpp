// Which display a program opens is a function of its environment: an explicit choice alone, else
// native Wayland before X11 through SDL, never SDL's own Wayland driver.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "server/DisplayPath.h"

namespace {

using Environment = std::map<std::string, std::string>;

// Feeds ChooseDisplayPaths from a map, so a case doesn't depend on the session running the tests.
// As with getenv, an absent name gives null while an empty value gives "".
DisplayPathChoice Choose(const Environment& environment)
{
	// The pointer handed back points into the map's own string, so it holds as long as
	// `environment` does, which covers the whole call.
	return ChooseDisplayPaths([&environment](const char* name) -> const char* {
		auto found = environment.find(name);
		return found != environment.end() ? found->second.c_str() : nullptr;
	});
}

// Either is tried as it is where it is the only display there is or the user named it; a
// Wayland compositor that draws no frames is then taken even so.
const DisplayPath kWayland1{"wayland", "", "Wayland display wayland-1"};
const DisplayPath kX11{"sdl", "x11", "X11 display :0"};
// This and kOnlyX11 differ from the pair above just in the last member. The table expects them
// wherever one path results, by a choice or for want of another display.
const DisplayPath kOnlyWayland1{"wayland", "", "Wayland display wayland-1", true};
const DisplayPath kOnlyX11{"sdl", "x11", "X11 display :0", true};

// `what` is printed when a comparison fails, since one loop runs all the cases. `environment`
// lists the variables that are set, and `paths` is compared in order.
struct PathCase {
	const char* what;
	Environment environment;
	std::vector<DisplayPath> paths;
};

TEST(DisplayPath, EachEnvironmentGetsItsPathsInOrder)
{
	// In the list "kmsdrm,x11,wayland" the unknown kmsdrm is passed over and x11 is taken.
	// "offscreen" has no known driver in it, so the name goes to SDL unchanged. Wayland without
	// WAYLAND_DISPLAY falls back to wayland-0.
	const PathCase cases[] = {
	    {"a desktop session sets both",
	     {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}},
	     {kWayland1, kX11}},
	    {"Wayland alone", {{"WAYLAND_DISPLAY", "wayland-1"}}, {kOnlyWayland1}},
	    {"X11 alone", {{"DISPLAY", ":0"}}, {kOnlyX11}},
	    {"an empty variable is none", {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":0"}}, {kOnlyX11}},
	    {"nothing at all", {}, {}},
	    {"our choice of X11",
	     {{"KIVREL_DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}},
	     {kOnlyX11}},
	    {"our choice of Wayland",
	     {{"KIVREL_DISPLAY", "wayland"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}},
	     {kOnlyWayland1}},
	    {"ours wins over SDL's",
	     {{"KIVREL_DISPLAY", "wayland"},
	      {"SDL_VIDEODRIVER", "x11"},
	      {"WAYLAND_DISPLAY", "wayland-1"}},
	     {kOnlyWayland1}},
	    {"SDL's choice of X11",
	     {{"SDL_VIDEODRIVER", "x11"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}},
	     {kOnlyX11}},
	    {"SDL's Wayland is the native backend",
	     {{"SDL_VIDEODRIVER", "wayland"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}},
	     {kOnlyWayland1}},
	    {"the first driver SDL's list names that we know",
	     {{"SDL_VIDEODRIVER", "kmsdrm,x11,wayland"}, {"DISPLAY", ":0"}},
	     {kOnlyX11}},
	    {"a driver we do not know is SDL's",
	     {{"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", ":0"}},
	     {{"sdl", "offscreen", "SDL video driver offscreen", true}}},
	    {"Wayland asked for with no name set",
	     {{"KIVREL_DISPLAY", "wayland"}},
	     {{"wayland", "", "Wayland display wayland-0", true}}},
	};
	for (const PathCase& test : cases) {
		DisplayPathChoice choice = Choose(test.environment);
		EXPECT_EQ(choice.paths, test.paths) << test.what;
		// These environments are all acceptable, including the empty one, so none may produce a
		// warning.
		EXPECT_EQ(choice.warning, "") << test.what;
	}
}

TEST(DisplayPath, NoPathEverAsksSdlForItsOwnWaylandDriver)
{
	for (const char* sdl : {"", "wayland", "wayland,x11", "x11"}) {
		Environment environment{{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}};
		// The empty entry stands for the variable being unset, not for its being set to nothing.
		if (*sdl != '\0')
			environment["SDL_VIDEODRIVER"] = sdl;
		// The loop binds to a member of the returned choice, which keeps that temporary alive
		// until the loop ends.
		for (const DisplayPath& path : Choose(environment).paths)
			EXPECT_FALSE(path.backend == "sdl" && path.sdlDriver != "x11") << sdl;
	}
}

TEST(DisplayPath, AChoiceOfOursThatNamesNothingIsReportedAndIgnored)
{
	DisplayPathChoice choice =
	    Choose({{"KIVREL_DISPLAY", "mir"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}});
	// "mir" leaves the result as if KIVREL_DISPLAY were unset: both displays, Wayland first, in
	// their unforced forms.
	EXPECT_EQ(choice.paths, (std::vector<DisplayPath>{kWayland1, kX11}));
	EXPECT_EQ(choice.warning, "KIVREL_DISPLAY=mir is neither wayland nor x11; ignored");
}

} // namespace
