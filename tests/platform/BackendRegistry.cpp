// Backends are chosen by name before the server starts; a name no backend has changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "server/BackendRegistry.h"

namespace {

// Selected is asked before anything here has called Select, so "sdl" is the starting choice; Names
// must match in order as well as content.
TEST(BackendRegistry, TheRealDisplayIsChosenUnlessATestAsksForTheHeadlessOne)
{
	EXPECT_EQ(BackendRegistry::Selected(), "sdl");
	EXPECT_EQ(BackendRegistry::Names(), (std::vector<std::string>{"sdl", "wayland", "memory"}));
}

TEST(BackendRegistry, AnUnknownNameIsRefusedAndKeepsTheChoice)
{
	ASSERT_TRUE(BackendRegistry::Select("memory"));
	EXPECT_FALSE(BackendRegistry::Select("x11"));
	EXPECT_FALSE(BackendRegistry::Select(""));
	EXPECT_EQ(BackendRegistry::Selected(), "memory");
	// Create goes by the name it is given: "x11" yields null even though "memory" is selected.
	EXPECT_EQ(BackendRegistry::Create("x11"), nullptr);
	// The selection outlives a test, so "sdl" goes back for the first test, which may run later
	// when tests are shuffled or repeated.
	ASSERT_TRUE(BackendRegistry::Select("sdl"));
}

TEST(BackendRegistry, TheHeadlessBackendOpensTheScreenSizesArePlannedFor)
{
	std::unique_ptr<ServerBackend> backend = BackendRegistry::Create("memory");
	ASSERT_NE(backend, nullptr);
	std::string missing;
	ASSERT_TRUE(backend->Open(&missing)) << missing;
	EXPECT_EQ(backend->ScreenFrame(), BackendRegistry::HeadlessScreenFrame());
	EXPECT_EQ(BackendRegistry::HeadlessScreenFrame(), (BackendRect{0, 0, 1023, 767}));
	backend->Close();
}

} // namespace
