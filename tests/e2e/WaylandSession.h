#pragma once

// A private Wayland desktop for one end-to-end test: its own sway on the headless backend with
// one output of a known size, the programs the test starts there, and the tools that look at it
// and type into it (swaymsg, grim, wtype). sway refuses to run as root: under root it runs as an
// unprivileged user of the tests' own, in a runtime directory of its own, and the programs
// started here connect to its socket by its absolute path. Everything it starts it ends again by
// process id, and nothing else.
//
// The headless backend has no input devices, and a seat without a pointer and a keyboard offers
// neither to its clients, so nothing typed or clicked would reach them. The X11 backend beside it,
// on a tiny Xvfb of the session's own with its output disabled, gives the seat both; the pointer
// is then placed and pressed by sway's own seat commands and moved while pressed by wlroots'
// virtual-pointer client (a placed cursor does not drag), the keys come by wtype's virtual
// keyboard, and everything is drawn and read back on the headless output.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "PollUntil.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kivrel_test {

// One window as sway's tree shows it: where its content is in the layout's (logical) units,
// whether it floats, whether it has the focus, and which shell it came by.
struct WaylandView {
	long id = 0;
	bool floating = false;
	bool focused = false;
	int x = 0, y = 0, width = 0, height = 0;     // the content
	int frameX = 0, frameY = 0;                  // the container: the content and its border
	int titleX = 0, titleY = 0, titleHeight = 0; // the title bar sway draws above it, if any
	std::string shell;                           // "xdg_shell" or "xwayland"
	std::string name;
};

class WaylandSession {
public:
	struct Options {
		int width = 1280, height = 800; // the output's mode, in device pixels
		int scale = 1;
		bool xwayland = false;
		std::string extraConfig; // further lines of sway's configuration
	};

	// The unprivileged user sway runs as when the tests run as root.
	static constexpr const char* kUser = "kivrel-e2e";

	WaylandSession() = default;
	WaylandSession(const WaylandSession&) = delete;
	WaylandSession& operator=(const WaylandSession&) = delete;
	~WaylandSession()
	{
		// Last started, first ended: the programs, then the compositor.
		while (!fChildren.empty())
			End(fChildren.back());
		ReapAdopted();
		std::error_code ignored;
		if (!fRuntime.empty())
			std::filesystem::remove_all(fRuntime, ignored);
		if (!fClientRuntime.empty() && fClientRuntime != fRuntime)
			std::filesystem::remove_all(fClientRuntime, ignored);
	}

	// wlroots' client of the virtual-pointer protocol (libwlroots-examples).
	static constexpr const char* kVirtualPointer = "/usr/lib/wlroots/virtual-pointer";

	// The programs a session needs that are not installed, by name; empty when all are there.
	static std::string MissingTools(bool xwayland = false)
	{
		std::string missing;
		if (access(kVirtualPointer, X_OK) != 0)
			missing = kVirtualPointer;
		std::vector<const char*> tools = {"sway", "swaymsg", "grim", "wtype", "jq", "Xvfb"};
		if (xwayland) {
			tools.push_back("Xwayland");
			tools.push_back("xhost");
		}
		for (const char* tool : tools) {
			std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
			if (std::system(probe.c_str()) != 0)
				missing += (missing.empty() ? "" : ", ") + std::string(tool);
		}
		return missing;
	}

	// Starts sway with one output as asked and waits until it answers; false with a reason
	// otherwise. Its log goes to `logPath`.
	bool Start(const std::string& logPath, std::string* reason)
	{
		return Start(logPath, {}, reason);
	}

	bool Start(const std::string& logPath, const Options& options, std::string* reason)
	{
		fOptions = options;
		// sway starts what it runs, Xwayland too, by a double fork: this process adopts them
		// and reaps them, where the system's first process may not.
		prctl(PR_SET_CHILD_SUBREAPER, 1);
		uid_t uid = getuid();
		gid_t gid = getgid();
		if (uid == 0) {
			passwd* user = getpwnam(kUser);
			if (user == nullptr) {
				// scripts/setup makes the user; a run without it makes it here.
				std::system((std::string("useradd --system --no-create-home --shell "
				                         "/usr/sbin/nologin ") +
				             kUser + " >/dev/null 2>&1")
				                .c_str());
				user = getpwnam(kUser);
			}
			if (user == nullptr)
				return Fail(reason, std::string("no user ") + kUser + " to run sway as");
			uid = user->pw_uid;
			gid = user->pw_gid;
		}
		char runtime[] = "/tmp/kivrel-wayland-XXXXXX";
		if (mkdtemp(runtime) == nullptr)
			return Fail(reason, "no runtime directory for sway");
		fRuntime = runtime;
		if (chmod(runtime, 0700) != 0 || chown(runtime, uid, gid) != 0)
			return Fail(reason, "the runtime directory cannot be given to sway's user");
		if (getuid() == 0) {
			char client[] = "/tmp/kivrel-wayland-client-XXXXXX";
			if (mkdtemp(client) == nullptr)
				return Fail(reason, "no runtime directory for the programs");
			fClientRuntime = client;
		} else {
			fClientRuntime = fRuntime;
		}

		std::string config = fRuntime + "/config";
		std::string allowRoot = getuid() == 0 ? "xhost +si:localuser:root >/dev/null 2>&1 && " : "";
		{
			std::ofstream file(config);
			file << "output HEADLESS-1 resolution " << options.width << "x" << options.height
			     << " position 0 0 scale " << options.scale << "\n"
			     << "output X11-1 disable\n"
			     << "xwayland " << (options.xwayland ? "enable" : "disable") << "\n"
			     << "focus_follows_mouse no\n"
			     // Which X display sway's Xwayland took, for the programs started here, once
			     // they may connect to it: Xwayland lets in only its own user unless told.
			     << (options.xwayland
			             ? "exec " + allowRoot + "printenv DISPLAY > " + fRuntime + "/x-display\n"
			             : "")
			     << options.extraConfig;
		}
		chmod(config.c_str(), 0644);

		// The X server that lends sway its input devices, run by sway's user, who could not
		// make the folder of the X sockets for everyone else.
		if (getuid() == 0 && mkdir("/tmp/.X11-unix", 01777) == 0)
			chmod("/tmp/.X11-unix", 01777);
		int pipeEnds[2];
		if (pipe2(pipeEnds, O_CLOEXEC) != 0)
			return Fail(reason, "no pipe for Xvfb's display number");
		pid_t server = SpawnAs(
		    {"Xvfb", "-displayfd", "3", "-screen", "0", "64x64x24", "-nolisten", "tcp", "-noreset"},
		    {"PATH=/usr/bin:/bin", "HOME=" + fRuntime}, "/dev/null", uid, gid, pipeEnds[1]);
		close(pipeEnds[1]);
		std::string number = server > 0 ? ReadLine(pipeEnds[0], std::chrono::seconds(10)) : "";
		close(pipeEnds[0]);
		if (number.empty())
			return Fail(reason, "Xvfb for sway's input devices did not start");

		std::vector<std::string> environment = {"PATH=" + std::string(std::getenv("PATH") != nullptr
		                                                                  ? std::getenv("PATH")
		                                                                  : "/usr/bin:/bin"),
		                                        "HOME=" + fRuntime,
		                                        "XDG_RUNTIME_DIR=" + fRuntime,
		                                        "DISPLAY=:" + number,
		                                        "WLR_BACKENDS=headless,x11",
		                                        "WLR_RENDERER=pixman",
		                                        "WLR_LIBINPUT_NO_DEVICES=1",
		                                        "LANG=C.UTF-8"};
		std::vector<std::string> arguments = {"sway", "-c", config};
		pid_t sway = SpawnAs(arguments, environment, logPath, uid, gid);
		if (sway < 0)
			return Fail(reason, "sway could not be started");

		bool answered = Poll(
		    [&] {
			    int status = 0;
			    if (waitpid(sway, &status, WNOHANG) == sway) {
				    fChildren.erase(std::find(fChildren.begin(), fChildren.end(), sway));
				    return true;
			    }
			    FindSockets();
			    return !fSocket.empty() && !fIpc.empty() &&
			           Run("swaymsg -s " + fIpc + " -t get_version >/dev/null 2>&1") == 0;
		    },
		    std::chrono::seconds(40));
		if (!answered || std::find(fChildren.begin(), fChildren.end(), sway) == fChildren.end())
			return Fail(reason, "sway did not answer on " + fRuntime + "; its log: " + logPath);
		if (options.xwayland) {
			std::string display;
			if (!Poll([&] {
				    std::ifstream file(fRuntime + "/x-display");
				    std::getline(file, display);
				    return !display.empty();
			    }))
				return Fail(reason, "sway named no Xwayland display");
			fXDisplay = display;
		}
		fCompositor = sway;
		return true;
	}

	// The compositor's socket by its absolute path, as WAYLAND_DISPLAY takes it.
	const std::string& Socket() const { return fSocket; }
	// sway's Xwayland display, when the session has one.
	const std::string& XDisplay() const { return fXDisplay; }
	int Scale() const { return fOptions.scale; }

	// Starts a program with arguments (the first is the program) on this desktop, its output
	// going to `outputPath`. With `withX`, DISPLAY names sway's Xwayland as well, as a desktop
	// session sets both.
	pid_t Launch(const std::vector<std::string>& command, const std::string& outputPath,
	             bool withX = false, const std::vector<std::string>& extraEnvironment = {})
	{
		std::vector<std::string> environment;
		for (char** entry = environ; *entry != nullptr; entry++) {
			if (std::strncmp(*entry, "DISPLAY=", 8) != 0 &&
			    std::strncmp(*entry, "WAYLAND_DISPLAY=", 16) != 0 &&
			    std::strncmp(*entry, "XDG_RUNTIME_DIR=", 16) != 0 &&
			    std::strncmp(*entry, "SDL_VIDEODRIVER=", 16) != 0 &&
			    std::strncmp(*entry, "KIVREL_DISPLAY=", 15) != 0 &&
			    std::strncmp(*entry, "KIVREL_SCALE=", 13) != 0)
				environment.push_back(*entry);
		}
		environment.push_back("WAYLAND_DISPLAY=" + fSocket);
		environment.push_back("XDG_RUNTIME_DIR=" + fClientRuntime);
		if (withX && !fXDisplay.empty())
			environment.push_back("DISPLAY=" + fXDisplay);
		for (const std::string& entry : extraEnvironment) {
			std::string key = entry.substr(0, entry.find('=') + 1);
			environment.erase(
			    std::remove_if(environment.begin(), environment.end(),
			                   [&](const std::string& old) { return old.rfind(key, 0) == 0; }),
			    environment.end());
			environment.push_back(entry);
		}
		return SpawnAs(command, environment, outputPath, getuid(), getgid());
	}

	// Runs a shell command with this desktop's WAYLAND_DISPLAY and SWAYSOCK; its exit status.
	int Run(const std::string& command) const
	{
		int status = std::system((Prefix() + command).c_str());
		return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}

	// Runs a shell command with this desktop's WAYLAND_DISPLAY and SWAYSOCK; what it printed.
	std::string Output(const std::string& command) const
	{
		std::string text;
		FILE* pipe = popen((Prefix() + command).c_str(), "r");
		if (pipe == nullptr)
			return text;
		char buffer[4096];
		while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
			text += buffer;
		pclose(pipe);
		return text;
	}

	// A sway command (no single quotes in it), e.g. "[con_id=4] floating enable".
	bool Sway(const std::string& command) const
	{
		return Run("swaymsg -q -- '" + command + "' >/dev/null 2>&1") == 0;
	}

	// Every window on the desktop, in the tree's order: the tiled ones, then the floating ones
	// from the bottom of their stack to its top.
	std::vector<WaylandView> Views() const
	{
		std::string text = Output(
		    "swaymsg -r -t get_tree 2>/dev/null | jq -r '[recurse(.nodes[]?, "
		    ".floating_nodes[]?) | select(.pid != null and (.type == \"con\" or .type == "
		    "\"floating_con\"))][] | \"\\(.id)\\t\\(.type)\\t\\(.focused)\\t\\(.rect.x)\\t"
		    "\\(.rect.y)\\t\\(.window_rect.x)\\t\\(.window_rect.y)\\t\\(.window_rect.width)\\t"
		    "\\(.window_rect.height)\\t\\(.deco_rect.x)\\t\\(.deco_rect.y)\\t"
		    "\\(.deco_rect.height)\\t\\(.shell)\\t\\(.name)\"' 2>/dev/null");
		std::vector<WaylandView> views;
		std::stringstream lines(text);
		std::string line;
		while (std::getline(lines, line)) {
			std::vector<std::string> fields;
			std::stringstream columns(line);
			std::string field;
			while (fields.size() < 13 && std::getline(columns, field, '\t'))
				fields.push_back(field);
			std::getline(columns, field);
			fields.push_back(field);
			if (fields.size() != 14)
				continue;
			WaylandView view;
			view.id = std::atol(fields[0].c_str());
			view.floating = fields[1] == "floating_con";
			view.focused = fields[2] == "true";
			view.frameX = std::atoi(fields[3].c_str());
			view.frameY = std::atoi(fields[4].c_str());
			view.x = view.frameX + std::atoi(fields[5].c_str());
			view.y = view.frameY + std::atoi(fields[6].c_str());
			view.width = std::atoi(fields[7].c_str());
			view.height = std::atoi(fields[8].c_str());
			view.titleX = std::atoi(fields[9].c_str());
			view.titleY = std::atoi(fields[10].c_str());
			view.titleHeight = std::atoi(fields[11].c_str());
			view.shell = fields[12];
			view.name = fields[13] == "null" ? "" : fields[13];
			views.push_back(view);
		}
		return views;
	}

	// The windows whose title is exactly `name`.
	std::vector<WaylandView> ViewsNamed(const std::string& name) const
	{
		std::vector<WaylandView> found;
		for (const WaylandView& view : Views()) {
			if (view.name == name)
				found.push_back(view);
		}
		return found;
	}

	// The whole output in device pixels, by wlr-screencopy.
	bool Screenshot(const std::string& pngPath) const
	{
		return Run("grim -o HEADLESS-1 -t png " + pngPath + " >/dev/null 2>&1") == 0;
	}

	// The pointer, through sway's own seat: to a point of the layout, buttons pressed there.
	bool MoveTo(int x, int y) const
	{
		return Sway("seat seat0 cursor set " + std::to_string(x) + " " + std::to_string(y));
	}
	bool Press(int button = 1) const
	{
		return Sway("seat seat0 cursor press button" + std::to_string(button));
	}
	bool Release(int button = 1) const
	{
		return Sway("seat seat0 cursor release button" + std::to_string(button));
	}
	// The wheel turned one notch at a point of the layout: down (away from the user) or up.
	bool Wheel(int x, int y, bool down) const
	{
		const char* notch = down ? "button5" : "button4";
		return MoveTo(x, y) && Sway(std::string("seat seat0 cursor press ") + notch) &&
		       Sway(std::string("seat seat0 cursor release ") + notch);
	}

	// A motion by so many units, as a mouse moved while pressed drags.
	bool MoveBy(int dx, int dy) const
	{
		return Run(std::string(kVirtualPointer) + " motion " + std::to_string(dx) + " " +
		           std::to_string(dy) + " >/dev/null 2>&1") == 0;
	}
	// A click, after which the pointer rests in the output's far corner, out of the pictures.
	bool Click(int x, int y, int button = 1) const
	{
		return MoveTo(x, y) && Press(button) && Release(button) && Park();
	}
	bool Park() const
	{
		return MoveTo(fOptions.width / fOptions.scale - 1, fOptions.height / fOptions.scale - 1);
	}
	// A click at a point of a window's content.
	bool ClickIn(const WaylandView& view, int x, int y) const
	{
		return Click(view.x + x, view.y + y);
	}

	// Keys through the virtual keyboard, to the window with the focus: wtype's arguments, e.g.
	// "-k F10" or "5".
	bool Keys(const std::string& arguments) const
	{
		return Run("wtype " + arguments + " >/dev/null 2>&1") == 0;
	}

	// Ends one of the processes this session started and waits for it.
	void End(pid_t pid)
	{
		auto found = std::find(fChildren.begin(), fChildren.end(), pid);
		if (found == fChildren.end())
			return;
		fChildren.erase(found);
		kill(pid, SIGTERM);
		auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
		while (waitpid(pid, nullptr, WNOHANG) == 0) {
			if (std::chrono::steady_clock::now() > deadline) {
				kill(pid, SIGKILL);
				waitpid(pid, nullptr, 0);
				return;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
	}

	// Ends the compositor as a lost session does, leaving the programs connected to it.
	void EndCompositor() { End(fCompositor); }

	// Whether a started process has ended by itself, with its exit status.
	bool HasExited(pid_t pid, int* exitStatus)
	{
		int status = 0;
		auto found = std::find(fChildren.begin(), fChildren.end(), pid);
		if (found == fChildren.end() || waitpid(pid, &status, WNOHANG) != pid)
			return false;
		fChildren.erase(found);
		*exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		return true;
	}

	template <typename Condition>
	static bool Poll(Condition condition, std::chrono::milliseconds limit = kPollLimit)
	{
		return PollUntil(condition, limit);
	}

private:
	static bool Fail(std::string* reason, const std::string& text)
	{
		*reason = text;
		return false;
	}

	// Reaps what sway's programs left once sway ended, as they end after it: every child that
	// has ended, so a session ends after the other sessions of its test.
	static void ReapAdopted()
	{
		Poll(
		    [] {
			    pid_t reaped;
			    while ((reaped = waitpid(-1, nullptr, WNOHANG)) > 0) {
			    }
			    return reaped < 0 && errno == ECHILD;
		    },
		    std::chrono::seconds(2));
	}

	std::string Prefix() const
	{
		return "WAYLAND_DISPLAY='" + fSocket + "' SWAYSOCK='" + fIpc + "' XDG_RUNTIME_DIR='" +
		       fClientRuntime + "' ";
	}

	static std::string ReadLine(int fd, std::chrono::milliseconds limit)
	{
		std::string line;
		auto deadline = std::chrono::steady_clock::now() + limit;
		while (std::chrono::steady_clock::now() < deadline) {
			pollfd waiting = {fd, POLLIN, 0};
			if (poll(&waiting, 1, 100) <= 0)
				continue;
			char c;
			if (read(fd, &c, 1) != 1 || c == '\n')
				break;
			line += c;
		}
		return line;
	}

	void FindSockets()
	{
		std::error_code error;
		for (const auto& entry : std::filesystem::directory_iterator(fRuntime, error)) {
			std::string name = entry.path().filename().string();
			if (!entry.is_socket())
				continue;
			if (name.rfind("wayland-", 0) == 0)
				fSocket = entry.path().string();
			else if (name.rfind("sway-ipc.", 0) == 0)
				fIpc = entry.path().string();
		}
	}

	static std::string FindProgram(const std::string& name)
	{
		std::stringstream path(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin");
		std::string folder;
		while (std::getline(path, folder, ':')) {
			std::string candidate = folder + "/" + name;
			if (access(candidate.c_str(), X_OK) == 0)
				return candidate;
		}
		return name;
	}

	// Starts a program as the given user, with exactly this environment and its output going to
	// `outputPath`.
	pid_t SpawnAs(const std::vector<std::string>& arguments,
	              const std::vector<std::string>& environment, const std::string& outputPath,
	              uid_t uid, gid_t gid, int descriptorThree = -1)
	{
		std::vector<char*> argv, envp;
		for (const std::string& argument : arguments)
			argv.push_back(const_cast<char*>(argument.c_str()));
		argv.push_back(nullptr);
		for (const std::string& entry : environment)
			envp.push_back(const_cast<char*>(entry.c_str()));
		envp.push_back(nullptr);
		int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
		if (output < 0)
			return -1;
		pid_t pid = -1;
		if (uid == getuid()) {
			posix_spawn_file_actions_t actions;
			posix_spawn_file_actions_init(&actions);
			posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
			posix_spawn_file_actions_adddup2(&actions, output, 1);
			posix_spawn_file_actions_adddup2(&actions, output, 2);
			if (descriptorThree >= 0)
				posix_spawn_file_actions_adddup2(&actions, descriptorThree, 3);
			if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
				pid = -1;
			posix_spawn_file_actions_destroy(&actions);
		} else {
			std::string program = FindProgram(arguments[0]);
			// Only calls that are safe between fork and exec in a program with threads.
			pid = fork();
			if (pid == 0) {
				int input = open("/dev/null", O_RDONLY);
				dup2(input, 0);
				dup2(output, 1);
				dup2(output, 2);
				if (descriptorThree >= 0)
					dup2(descriptorThree, 3);
				if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
					_exit(127);
				execve(program.c_str(), argv.data(), envp.data());
				_exit(127);
			}
		}
		close(output);
		if (pid > 0)
			fChildren.push_back(pid);
		return pid;
	}

	Options fOptions;
	std::string fRuntime;       // sway's XDG_RUNTIME_DIR, its config and its sockets
	std::string fClientRuntime; // the programs' XDG_RUNTIME_DIR
	std::string fSocket;
	std::string fIpc;
	std::string fXDisplay;
	pid_t fCompositor = -1;
	std::vector<pid_t> fChildren;
};

} // namespace kivrel_test
