#pragma once

// An exFAT image on a loop device through FUSE: a medium without hard links, as on USB sticks.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "KivrelTesting.h"

namespace kivrel_app_test {

// Needs root, a loop device and the exFAT tools; empty `path` when any is missing.
class ExfatMount {
public:
	ExfatMount()
	{
		if (geteuid() != 0 || std::system("command -v mkfs.exfat mount.exfat-fuse losetup "
		                                  ">/dev/null 2>&1") != 0)
			return;
		std::string image = scratch / "image";
		std::string folder = scratch / "medium";
		std::filesystem::create_directory(folder);
		std::string make =
		    "truncate -s 8M '" + image + "' && mkfs.exfat '" + image + "' >/dev/null 2>&1";
		if (std::system(make.c_str()) != 0)
			return;
		std::string attach = "losetup -f --show '" + image + "'";
		FILE* out = popen(attach.c_str(), "r");
		char line[64] = {};
		if (out == nullptr)
			return;
		bool read = std::fgets(line, sizeof line, out) != nullptr;
		if (pclose(out) != 0 || !read)
			return;
		device = std::string(line);
		device.erase(device.find_last_not_of('\n') + 1);
		std::string mount = "mount.exfat-fuse '" + device + "' '" + folder + "' >/dev/null 2>&1";
		if (std::system(mount.c_str()) == 0)
			path = folder;
	}
	~ExfatMount()
	{
		if (!path.empty())
			std::system(("umount -l '" + path + "' >/dev/null 2>&1").c_str());
		if (!device.empty())
			std::system(("losetup -d '" + device + "' >/dev/null 2>&1").c_str());
	}

	Scratch scratch;
	std::string device;
	std::string path;
};

} // namespace kivrel_app_test
