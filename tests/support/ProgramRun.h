#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kivrel_test {

// What a program said and how it ended: its exit status, or 128 + the signal that ended it.
struct ProgramOutput {
	int status = -1;
	std::string out;
	std::string err;
};

// Where the build puts its programs: `relative` below the build folder.
inline std::string BuiltProgram(const std::string& relative)
{
	return std::string(KIVREL_BINARY_DIR) + "/" + relative;
}

// Runs a program with no display in its environment, its standard input read from `input` (a
// file, /dev/null unless given), in `folder` (this one unless given), and collects both outputs.
inline ProgramOutput RunProgram(const std::vector<std::string>& arguments,
                                const std::string& input = "/dev/null",
                                const std::vector<std::string>& environment = {},
                                const std::string& folder = "")
{
	ProgramOutput result;
	int outPipe[2], errPipe[2];
	if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
		return result;
	// Everything the child needs is made before the fork: after it, only system calls.
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(nullptr);
	std::vector<std::string> variables;
	for (char** variable = environ; *variable != nullptr; variable++) {
		std::string text = *variable;
		if (text.rfind("DISPLAY=", 0) != 0 && text.rfind("WAYLAND_DISPLAY=", 0) != 0)
			variables.push_back(text);
	}
	variables.insert(variables.end(), environment.begin(), environment.end());
	std::vector<char*> envp;
	for (std::string& variable : variables)
		envp.push_back(variable.data());
	envp.push_back(nullptr);

	pid_t child = fork();
	if (child == 0) {
		if (!folder.empty() && chdir(folder.c_str()) != 0)
			_exit(126);
		int in = open(input.c_str(), O_RDONLY);
		if (in < 0 || dup2(in, 0) < 0 || dup2(outPipe[1], 1) < 0 || dup2(errPipe[1], 2) < 0)
			_exit(126);
		execve(argv[0], argv.data(), envp.data());
		_exit(127);
	}
	close(outPipe[1]);
	close(errPipe[1]);
	pollfd reads[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
	std::string* texts[2] = {&result.out, &result.err};
	int open = 2;
	while (open > 0 && child > 0) {
		if (poll(reads, 2, -1) < 0)
			break;
		for (int i = 0; i < 2; i++) {
			if (reads[i].fd < 0 || reads[i].revents == 0)
				continue;
			char buffer[4096];
			ssize_t got = read(reads[i].fd, buffer, sizeof buffer);
			if (got > 0) {
				texts[i]->append(buffer, static_cast<size_t>(got));
			} else {
				close(reads[i].fd);
				reads[i].fd = -1;
				open--;
			}
		}
	}
	for (pollfd& read : reads) {
		if (read.fd >= 0)
			close(read.fd);
	}
	int status = 0;
	if (child > 0 && waitpid(child, &status, 0) == child)
		result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
	return result;
}

} // namespace kivrel_test
