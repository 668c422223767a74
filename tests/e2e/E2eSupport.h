#pragma once

// What the end-to-end tests share besides the X session: where the programs are, what they
// printed, the pixels of a screenshot and the window manager's view of the windows.

#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "XSession.h"

namespace kivrel_test {

// A program built next to the test programs (tests/e2e/programs).
inline std::string TestProgramPath(const char* name)
{
	char executable[4096];
	ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
	executable[length > 0 ? length : 0] = '\0';
	return (std::filesystem::path(executable).parent_path() / name).string();
}

// The application itself, in <build>/app.
inline std::string KivrelProgramPath()
{
	char executable[4096];
	ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
	executable[length > 0 ? length : 0] = '\0';
	return (std::filesystem::path(executable).parent_path().parent_path() / "app" / "Kivrel")
	    .string();
}

inline std::string ArtifactPath(const std::string& name)
{
	std::filesystem::create_directories(KIVREL_TEST_ARTIFACTS);
	return std::string(KIVREL_TEST_ARTIFACTS) + "/" + name;
}

inline std::string FileContents(const std::string& path)
{
	std::ifstream file(path);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

inline std::string FirstLineOf(const std::string& text)
{
	return text.substr(0, text.find('\n'));
}

// Closes the main window as its frame's close button does, once the window manager has given it
// the focus, and waits until the program has ended; its exit status, or -1 when it went on.
inline int CloseActiveWindowAndWait(XSession& session, const std::string& window, pid_t program)
{
	if (!XSession::Poll([&] {
		    return FirstLineOf(session.Output("xdotool getactivewindow 2>/dev/null")) == window;
	    }))
		return -1;
	if (session.Run("xdotool key alt+F4") != 0)
		return -1;
	int status = -1;
	if (!XSession::Poll([&] { return session.HasExited(program, &status); }))
		return -1;
	return status;
}

// A matrix file as Kivrel writes it: the dimension, the coefficient and the entries row by row,
// each a little-endian float (the machine's own order here).
inline void WriteMatrixFile(const std::string& path, int dimension, float coefficient,
                            const std::vector<float>& entries)
{
	std::ofstream file(path, std::ios::binary);
	auto put = [&file](float value) {
		unsigned char bytes[4];
		std::memcpy(bytes, &value, 4);
		file.write(reinterpret_cast<const char*>(bytes), 4);
	};
	put(static_cast<float>(dimension));
	put(coefficient);
	for (float entry : entries)
		put(entry);
}

// A screenshot's pixels as 0xRRGGBB, read once for many lookups.
class ScreenPixels {
public:
	explicit ScreenPixels(const std::string& png)
	{
		SDL_Surface* loaded = IMG_Load(png.c_str());
		if (loaded == nullptr)
			return;
		SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
		SDL_FreeSurface(loaded);
		if (surface == nullptr)
			return;
		fWidth = surface->w;
		fHeight = surface->h;
		fPixels.resize(static_cast<size_t>(fWidth) * fHeight);
		for (int y = 0; y < fHeight; y++) {
			auto row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
			                                           y * surface->pitch);
			for (int x = 0; x < fWidth; x++)
				fPixels[static_cast<size_t>(y) * fWidth + x] = row[x] & 0xffffff;
		}
		SDL_FreeSurface(surface);
	}
	Uint32 At(int x, int y) const
	{
		if (x < 0 || y < 0 || x >= fWidth || y >= fHeight)
			return 0xffffffff;
		return fPixels[static_cast<size_t>(y) * fWidth + x];
	}

private:
	int fWidth = 0;
	int fHeight = 0;
	std::vector<Uint32> fPixels;
};

// The numbers of a root window property that lists windows, e.g. _NET_CLIENT_LIST_STACKING
// (bottom first) or _NET_ACTIVE_WINDOW.
inline std::vector<unsigned long> RootWindowList(const XSession& session, const char* property)
{
	std::string text = session.Output(std::string("xprop -root ") + property + " 2>/dev/null");
	std::vector<unsigned long> windows;
	size_t at = text.find('#');
	while (at != std::string::npos) {
		at = text.find("0x", at);
		if (at == std::string::npos)
			break;
		size_t end = 0;
		windows.push_back(std::stoul(text.substr(at), &end, 16));
		at += end;
	}
	return windows;
}

// The X windows whose title is exactly `title` and that are mapped.
inline std::vector<unsigned long> WindowsNamed(const XSession& session, const std::string& title)
{
	std::string text =
	    session.Output("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
	std::vector<unsigned long> windows;
	std::stringstream lines(text);
	std::string line;
	while (std::getline(lines, line)) {
		if (!line.empty())
			windows.push_back(std::stoul(line));
	}
	return windows;
}

} // namespace kivrel_test
