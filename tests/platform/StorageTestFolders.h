#pragma once

// Scratch folders and mounts for the storage tests.
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace storage_test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
	ScratchFolder()
	{
		std::string pattern =
		    (std::filesystem::temp_directory_path() / "kivrel-storage-XXXXXX").string();
		if (mkdtemp(pattern.data()) != nullptr)
			path = pattern;
	}
	~ScratchFolder()
	{
		if (!path.empty()) {
			std::error_code ignored;
			std::filesystem::remove_all(path, ignored);
		}
	}
	std::string operator/(const std::string& leaf) const { return path + "/" + leaf; }

	std::string path;
};

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
	std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A small file system mounted on a scratch folder, for media that behave unlike the disk
// (read-only, full, without attributes). Mounting needs privileges: callers skip without them.
class ScratchMount {
public:
	ScratchMount(const char* type, unsigned long flags, const char* options)
	{
		if (!folder.path.empty() && mount(type, folder.path.c_str(), type, flags, options) == 0)
			mounted = true;
	}
	~ScratchMount()
	{
		if (mounted)
			umount2(folder.path.c_str(), MNT_DETACH);
	}
	std::string operator/(const std::string& leaf) const { return folder / leaf; }

	ScratchFolder folder;
	bool mounted = false;
};

} // namespace storage_test
