// Kivrel in a desktop session that has both a Wayland compositor (a headless sway, started as an
// unprivileged user since sway refuses root) and an X display: the window opens natively on
// Wayland, X11 is taken when asked for, and a compositor that goes away ends Kivrel with one
// line and status 1 instead of leaving it spinning.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "E2eSupport.h"

namespace {

using kivrel_test::FileContents;
using kivrel_test::KivrelProgramPath;
using kivrel_test::XSession;

// A headless sway of its own, in a runtime folder of its own, ended by process id.
class SwaySession {
public:
	// The spawned process is reaped before its runtime folder is removed. After End(), fSway is 0
	// and only the folder is left to delete.
	~SwaySession()
	{
		if (fSway > 0) {
			kill(fSway, SIGTERM);
			waitpid(fSway, nullptr, 0);
		}
		if (!fRuntime.empty())
			std::filesystem::remove_all(fRuntime);
	}

	// Prepares a private folder and a config, hands both to nobody, spawns sway through runuser
	// and polls until it answers. On false, `reason` is filled in and whatever was already created
	// is left to the destructor.
	bool Start(std::string* reason)
	{
		passwd* user = getpwnam("nobody");
		if (geteuid() != 0 || user == nullptr) {
			*reason = "sway refuses root, so it is started as nobody, which needs root";
			return false;
		}
		// mkdtemp writes the unique name over the X's, so this has to be a writable array rather
		// than a pointer to a literal.
		char folder[] = "/tmp/kivrel-sway-XXXXXX";
		if (mkdtemp(folder) == nullptr) {
			*reason = "no runtime folder";
			return false;
		}
		fRuntime = folder;
		std::string config = fRuntime + "/config";
		// The temporary stream closes at the end of this statement, so the config is complete on
		// disk before its owner changes and sway reads it.
		std::ofstream(config) << "output HEADLESS-1 resolution 1024x768\n";
		if (chown(folder, user->pw_uid, user->pw_gid) != 0 || chmod(folder, 0700) != 0 ||
		    chown(config.c_str(), user->pw_uid, user->pw_gid) != 0) {
			*reason = "the runtime folder cannot be handed to nobody";
			return false;
		}
		std::vector<std::string> command = {"runuser",
		                                    "-u",
		                                    "nobody",
		                                    "--",
		                                    "env",
		                                    "XDG_RUNTIME_DIR=" + fRuntime,
		                                    "HOME=" + fRuntime,
		                                    "WLR_BACKENDS=headless",
		                                    "WLR_RENDERER=pixman",
		                                    "WLR_LIBINPUT_NO_DEVICES=1",
		                                    "sway",
		                                    "-c",
		                                    config};
		// These pointers lead into the strings of `command`, which must stay alive and unchanged
		// until the spawn below; the null entry ends the list.
		std::vector<char*> argv;
		for (std::string& argument : command)
			argv.push_back(argument.data());
		argv.push_back(nullptr);
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		std::string log = kivrel_test::ArtifactPath("e2e-sway-log.txt");
		posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
		                                 0644);
		// File actions run in the order they were added: descriptor 1 is the log by now, so errors
		// land in the same file, which the failure message quotes.
		posix_spawn_file_actions_adddup2(&actions, 1, 2);
		int spawned = posix_spawnp(&fSway, "runuser", &actions, nullptr, argv.data(), environ);
		posix_spawn_file_actions_destroy(&actions);
		if (spawned != 0) {
			// A failed spawn leaves the pid unspecified; 0 keeps End() and the destructor from
			// signalling some unrelated process.
			fSway = 0;
			*reason = "sway could not be started";
			return false;
		}
		// The socket files can exist before sway answers, so a non-empty tree is the real sign of
		// readiness. Tree() needs fIpc, hence its place last in the condition.
		bool up = XSession::Poll([this] {
			fSocket = FileStarting("wayland-", ".lock");
			fIpc = FileStarting("sway-ipc.", "");
			return !fSocket.empty() && !fIpc.empty() && !Tree().empty();
		});
		if (!up)
			*reason = "sway did not come up: " + FileContents(log);
		return up;
	}

	// The compositor's socket, as an absolute path WAYLAND_DISPLAY may name.
	const std::string& Socket() const { return fSocket; }

	// Asks sway over its IPC socket for the window tree as JSON. The text is empty when swaymsg
	// cannot be run or prints nothing, which Start() takes as not ready yet.
	std::string Tree() const
	{
		std::string text;
		FILE* pipe = popen(("swaymsg -s " + fIpc + " -t get_tree 2>/dev/null").c_str(), "r");
		if (pipe == nullptr)
			return text;
		char buffer[512];
		// A line longer than 511 characters arrives in several pieces, which are simply joined.
		while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
			text += buffer;
		pclose(pipe);
		return text;
	}

	// Ends the compositor as a crash or a logout would.
	void End()
	{
		if (fSway > 0) {
			kill(fSway, SIGTERM);
			waitpid(fSway, nullptr, 0);
		}
		// The pid has been reaped and may be reused, so the destructor must not signal it again.
		fSway = 0;
	}

private:
	// Gives the full path of the first entry that begins with `prefix` and does not end with
	// `notEnding`, or an empty string. With "wayland-" and ".lock", "wayland-1" is taken, while
	// "wayland-1.lock" (14 characters, compared from position 9) is passed over. An empty
	// `notEnding` excludes nothing.
	std::string FileStarting(const std::string& prefix, const std::string& notEnding) const
	{
		// With an error code, a folder that cannot be opened gives an empty loop instead of an
		// exception.
		std::error_code error;
		for (const auto& entry : std::filesystem::directory_iterator(fRuntime, error)) {
			std::string name = entry.path().filename().string();
			bool excluded =
			    !notEnding.empty() && name.size() >= notEnding.size() &&
			    name.compare(name.size() - notEnding.size(), notEnding.size(), notEnding) == 0;
			if (name.rfind(prefix, 0) == 0 && !excluded)
				return entry.path().string();
		}
		return "";
	}

	// 0 while no sway is running. The checks for > 0 matter because kill() with pid 0 signals the
	// caller's whole process group.
	pid_t fSway = 0;
	std::string fRuntime;
	std::string fSocket;
	std::string fIpc;
};

TEST(KivrelUnderSway, WithBothDisplaysTheWindowOpensOnWaylandAndALostCompositorEndsKivrel)
{
	ASSERT_TRUE(std::filesystem::exists(KivrelProgramPath())) << KivrelProgramPath();
	SwaySession sway;
	std::string reason;
	if (!sway.Start(&reason))
		GTEST_SKIP() << reason;
	XSession x11;
	ASSERT_TRUE(x11.Start(&reason)) << reason;
	std::string output = kivrel_test::ArtifactPath("e2e-sway-kivrel-output.txt");
	pid_t kivrel =
	    x11.Launch({"env", "WAYLAND_DISPLAY=" + sway.Socket(), KivrelProgramPath()}, output);
	ASSERT_GT(kivrel, 0);
	ASSERT_TRUE(XSession::Poll([&] {
		return sway.Tree().find("\"app_id\": \"org.kivrel.Kivrel\"") != std::string::npos;
	})) << FileContents(output);
	// The window is already in sway's tree here, so an empty search means that it did not open on
	// X11, rather than that it was slow to appear.
	EXPECT_EQ(x11.Output("xdotool search --onlyvisible --name '^Kivrel$' 2>/dev/null"), "");

	sway.End();
	// Starts at a value other than the expected 1, so the check below cannot pass on a status that
	// was never written.
	int status = -2;
	ASSERT_TRUE(XSession::Poll([&] { return x11.HasExited(kivrel, &status); }))
	    << FileContents(output);
	EXPECT_EQ(status, 1);
	// One line, whatever the system calls the broken connection.
	std::string printed = FileContents(output);
	// Searching backwards from position 0 can match only at the very start, so this tests the
	// prefix; the rest of the line may vary.
	EXPECT_EQ(printed.rfind("Kivrel: lost the connection to the Wayland display: ", 0), 0u)
	    << printed;
	EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
}

TEST(KivrelUnderSway, AskedForX11KivrelOpensOnX11ThoughWaylandIsThere)
{
	SwaySession sway;
	std::string reason;
	if (!sway.Start(&reason))
		GTEST_SKIP() << reason;
	XSession x11;
	ASSERT_TRUE(x11.Start(&reason)) << reason;
	std::string output = kivrel_test::ArtifactPath("e2e-sway-x11-output.txt");
	pid_t kivrel = x11.Launch(
	    {"env", "WAYLAND_DISPLAY=" + sway.Socket(), "KIVREL_DISPLAY=x11", KivrelProgramPath()},
	    output);
	ASSERT_GT(kivrel, 0);
	ASSERT_TRUE(XSession::Poll([&] {
		return !x11.Output("xdotool search --onlyvisible --name '^Kivrel$' 2>/dev/null").empty();
	})) << FileContents(output);
	// Looked up only once the X11 window is visible, when Kivrel has already chosen its display.
	EXPECT_EQ(sway.Tree().find("org.kivrel.Kivrel"), std::string::npos);
	x11.End(kivrel);
}

TEST(KivrelUnderSway, AWaylandDisplayThatDoesNotAnswerIsNamedInOneLineAndX11Taken)
{
	// No sway is started here, so unlike the two tests above this one does not skip when run
	// without root.
	XSession x11;
	std::string reason;
	ASSERT_TRUE(x11.Start(&reason)) << reason;
	std::string output = kivrel_test::ArtifactPath("e2e-sway-fallback-output.txt");
	pid_t kivrel =
	    x11.Launch({"env", "WAYLAND_DISPLAY=/nonexistent/wayland-7", KivrelProgramPath()}, output);
	ASSERT_GT(kivrel, 0);
	ASSERT_TRUE(XSession::Poll([&] {
		return !x11.Output("xdotool search --onlyvisible --name '^Kivrel$' 2>/dev/null").empty();
	})) << FileContents(output);
	// The whole output is compared, so any additional line fails the test as well.
	EXPECT_EQ(FileContents(output),
	          "Kivrel: cannot use the Wayland display /nonexistent/wayland-7 (cannot connect: No "
	          "such file or directory); trying X11 display " +
	              x11.Display() + "\n");
	x11.End(kivrel);
}

} // namespace
