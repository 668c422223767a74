#pragma once

// A private X display for one end-to-end test: its own Xvfb on a display number the server picks
// itself, a window manager, and the programs the test starts there. Everything it starts it ends
// again by process id, and nothing else.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "PollUntil.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kivrel_test {

class XSession {
public:
	XSession() = default;
	XSession(const XSession&) = delete;
	XSession& operator=(const XSession&) = delete;
	~XSession()
	{
		// Last started, first ended: the programs, then the window manager, then the server.
		for (auto pid = fChildren.rbegin(); pid != fChildren.rend(); ++pid)
			End(*pid);
	}

	// Starts Xvfb (with a screen of `screen`, width × height × depth) and openbox and waits until
	// both answer; false with a reason otherwise.
	bool Start(std::string* reason, const std::string& screen = "1024x768x24")
	{
		int pipeEnds[2];
		if (pipe(pipeEnds) != 0)
			return Fail(reason, "no pipe for Xvfb's display number");
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 3);
		posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
		posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
		pid_t server = Spawn(
		    {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
		    &actions, false);
		posix_spawn_file_actions_destroy(&actions);
		close(pipeEnds[1]);
		if (server < 0) {
			close(pipeEnds[0]);
			return Fail(reason, "Xvfb could not be started");
		}
		std::string number = ReadLine(pipeEnds[0], std::chrono::seconds(10));
		close(pipeEnds[0]);
		if (number.empty())
			return Fail(reason, "Xvfb did not report a display number");
		fDisplay = ":" + number;
		if (!Poll([this] { return Run("xdpyinfo >/dev/null 2>&1") == 0; }))
			return Fail(reason, "Xvfb on " + fDisplay + " does not answer");

		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
		posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
		pid_t manager = Spawn({"openbox"}, &actions, true);
		posix_spawn_file_actions_destroy(&actions);
		if (manager < 0)
			return Fail(reason, "openbox could not be started");
		if (!Poll([this] {
			    return Output("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null")
			               .find("window id") != std::string::npos;
		    })) {
			return Fail(reason, "openbox did not come up on " + fDisplay);
		}
		// openbox names itself before it handles requests: a window mapped in between is never
		// shown. It is ready once it has framed a window of its own; a probe that came too
		// early is replaced by another.
		bool managed = false;
		for (int probes = 0; probes < 10 && !managed; probes++) {
			posix_spawn_file_actions_init(&actions);
			posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
			posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
			pid_t probe = Spawn({"xlogo", "-geometry", "20x20+0+0"}, &actions, true);
			posix_spawn_file_actions_destroy(&actions);
			if (probe < 0)
				return Fail(reason, "xlogo could not be started");
			managed = Poll(
			    [this] {
				    return Output("xprop -root _NET_CLIENT_LIST 2>/dev/null").find("0x") !=
				           std::string::npos;
			    },
			    std::chrono::seconds(2));
			End(probe);
		}
		if (!managed)
			return Fail(reason, "openbox does not manage windows on " + fDisplay);
		Poll([this] {
			return Output("xprop -root _NET_CLIENT_LIST 2>/dev/null").find("0x") ==
			       std::string::npos;
		});
		return true;
	}

	const std::string& Display() const { return fDisplay; }

	// Starts a program, with these arguments, on this display with its output going to
	// `outputPath`.
	pid_t Launch(const std::string& program, const std::string& outputPath,
	             const std::vector<std::string>& arguments = {})
	{
		std::vector<std::string> command = {program};
		command.insert(command.end(), arguments.begin(), arguments.end());
		return Launch(command, outputPath);
	}

	// Starts a program with arguments (the first is the program) on this display, with
	// `environment` ("NAME=value") added to the test's own.
	pid_t Launch(const std::vector<std::string>& command, const std::string& outputPath,
	             const std::vector<std::string>& environment = {})
	{
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(),
		                                 O_WRONLY | O_CREAT | O_TRUNC, 0644);
		posix_spawn_file_actions_adddup2(&actions, 1, 2);
		pid_t pid = Spawn(command, &actions, true, environment);
		posix_spawn_file_actions_destroy(&actions);
		return pid;
	}

	// A command that hangs is ended after this long, so that the poll around it fails and the
	// test with it, instead of the whole program waiting for the watchdog.
	static constexpr std::chrono::seconds kCommandLimit{30};

	// Runs a shell command with DISPLAY set to this display; returns its exit status, 124 when
	// it ran out of time.
	int Run(const std::string& command, std::chrono::seconds limit = kCommandLimit) const
	{
		int status = std::system(Limited(command, limit).c_str());
		return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}

	// Runs a shell command with DISPLAY set to this display; returns what it printed, up to where
	// it ran out of time.
	std::string Output(const std::string& command, std::chrono::seconds limit = kCommandLimit) const
	{
		std::string text;
		FILE* pipe = popen(Limited(command, limit).c_str(), "r");
		if (pipe == nullptr)
			return text;
		char buffer[256];
		while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
			text += buffer;
		pclose(pipe);
		return text;
	}

	bool Screenshot(const std::string& pngPath) const
	{
		return Run("xwd -root -silent | /usr/bin/convert xwd:- png:" + pngPath) == 0;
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
	// The command in a shell of its own that timeout ends, with everything it started (timeout
	// signals its whole process group).
	std::string Limited(const std::string& command, std::chrono::seconds limit) const
	{
		std::string quoted = "'";
		for (char c : command)
			quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
		quoted += "'";
		return "DISPLAY=" + fDisplay + " timeout -k 5 " + std::to_string(limit.count()) +
		       " sh -c " + quoted;
	}

	static bool Fail(std::string* reason, const std::string& text)
	{
		*reason = text;
		return false;
	}

	pid_t Spawn(const std::vector<std::string>& arguments, posix_spawn_file_actions_t* actions,
	            bool onDisplay, const std::vector<std::string>& added = {})
	{
		auto isAdded = [&added](const char* entry) {
			return std::any_of(added.begin(), added.end(), [entry](const std::string& variable) {
				size_t name = variable.find('=') + 1;
				return std::strncmp(entry, variable.c_str(), name) == 0;
			});
		};
		std::vector<std::string> environment;
		for (char** entry = environ; *entry != nullptr; entry++) {
			if (std::strncmp(*entry, "DISPLAY=", 8) != 0 &&
			    std::strncmp(*entry, "WAYLAND_DISPLAY=", 16) != 0 && !isAdded(*entry))
				environment.push_back(*entry);
		}
		environment.insert(environment.end(), added.begin(), added.end());
		if (onDisplay && !fDisplay.empty())
			environment.push_back("DISPLAY=" + fDisplay);
		std::vector<char*> argv, envp;
		for (const std::string& argument : arguments)
			argv.push_back(const_cast<char*>(argument.c_str()));
		argv.push_back(nullptr);
		for (const std::string& entry : environment)
			envp.push_back(const_cast<char*>(entry.c_str()));
		envp.push_back(nullptr);
		pid_t pid = -1;
		if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0)
			return -1;
		fChildren.push_back(pid);
		return pid;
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

	std::string fDisplay;
	std::vector<pid_t> fChildren;
};

} // namespace kivrel_test
