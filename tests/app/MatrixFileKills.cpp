// A save killed at any moment: under the user's name there is then nothing, the old file or the
// complete new one, or on a medium without hard links the empty file that reserved the name,
// never a part of a matrix; and the next save removes what the killed one left.
#include <Directory.h>
#include <Errors.h>

#include <csignal>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ExfatMount.h"
#include "KivrelTesting.h"
#include "MatrixFileFormat.h"
#include "MatrixFileWriting.h"

using namespace kivrel_app_test;

namespace {

constexpr int kKills = 30;

std::vector<unsigned char> MatrixBytes(int n, float value)
{
	std::vector<float> entries(static_cast<size_t>(n) * n, value);
	return EncodeMatrixFile(n, 1, entries.data());
}

std::string AsText(const std::vector<unsigned char>& bytes)
{
	return std::string(bytes.begin(), bytes.end());
}

bool AnyEntryBut(const std::string& folder, const std::string& name)
{
	std::error_code ignored;
	for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
		if (entry.path().filename() != name)
			return true;
	}
	return false;
}

bool HoldsBytes(const std::string& path)
{
	std::error_code ignored;
	return std::filesystem::file_size(path, ignored) > 0 && !ignored;
}

// Saves in a child process and kills it `waits` looks after the moment that `begun` first says
// the save has reached; returns whether the child was killed before it ended on its own.
template <typename Begun>
bool SaveAndKill(const std::string& folder, const std::string& name,
                 const std::vector<unsigned char>& bytes, SaveTarget target, Begun begun, int waits)
{
	pid_t child = fork();
	if (child == 0) {
		BDirectory directory(folder.c_str());
		status_t status = WriteMatrixFile(&directory, name.c_str(), bytes, target);
		_exit(status == B_OK ? 0 : 1);
	}
	if (child < 0)
		return false;
	int status = 0;
	for (int round = 0; !begun(); round++) {
		if (waitpid(child, &status, WNOHANG) == child)
			return false;
	}
	for (int round = 0; round < waits; round++)
		begun();
	kill(child, SIGKILL);
	waitpid(child, &status, 0);
	return WIFSIGNALED(status);
}

// Half the kills come while the temporary is written, the others once the user's name holds
// bytes: the moments a save that wrote in place would leave a part of a matrix.
template <typename Save>
int KillAtEveryStage(Save save, const std::string& folder, const std::string& name)
{
	int killed = 0;
	for (int i = 0; i < kKills; i++) {
		std::string path = folder + "/" + name;
		bool early = i % 2 == 0;
		auto begun = [&] { return early ? AnyEntryBut(folder, name) : HoldsBytes(path); };
		killed += save(i, begun, early ? i * 10 : i / 4) ? 1 : 0;
	}
	return killed;
}

struct Medium {
	const char* name;
	bool withoutLinks;
};

void PrintTo(const Medium& medium, std::ostream* out)
{
	*out << medium.name;
}

class MatrixFileKills : public testing::TestWithParam<Medium> {
protected:
	void SetUp() override
	{
		if (GetParam().withoutLinks) {
			medium = std::make_unique<ExfatMount>();
			if (medium->path.empty())
				GTEST_SKIP() << "needs root, a loop device, mkfs.exfat and mount.exfat-fuse";
			folder = medium->path;
		} else {
			folder = scratch.path;
		}
	}

	// Names left beside `name` once another save has cleaned up after the killed ones.
	std::vector<std::string> LeftAfterTheNextSave(const std::string& name)
	{
		BDirectory directory(folder.c_str());
		EXPECT_EQ(WriteMatrixFile(&directory, "next", MatrixBytes(1, 1), SaveTarget::NewName),
		          B_OK);
		std::vector<std::string> left;
		for (const auto& entry : std::filesystem::directory_iterator(folder)) {
			std::string leaf = entry.path().filename().string();
			if (leaf != name && leaf != "next")
				left.push_back(leaf);
		}
		std::filesystem::remove(folder + "/next");
		return left;
	}

	Scratch scratch;
	std::unique_ptr<ExfatMount> medium;
	std::string folder;
};

TEST_P(MatrixFileKills, AKilledSaveUnderANewNameLeavesNothingTheEmptyReservationOrTheWholeFile)
{
	const std::vector<unsigned char> bytes = MatrixBytes(kLargestDimension, 2.5f);
	const std::string name = "new";
	const std::string path = folder + "/" + name;
	int killed = KillAtEveryStage(
	    [&](int i, auto begun, int waits) {
		    SCOPED_TRACE(i);
		    std::filesystem::remove(path);
		    bool stopped = SaveAndKill(folder, name, bytes, SaveTarget::NewName, begun, waits);
		    if (std::filesystem::exists(path)) {
			    std::string contents = ReadAll(path);
			    bool empty = contents.empty() && GetParam().withoutLinks;
			    EXPECT_TRUE(empty || contents == AsText(bytes))
			        << "a part of a matrix: " << contents.size() << " of " << bytes.size()
			        << " bytes";
		    }
		    EXPECT_EQ(LeftAfterTheNextSave(name), std::vector<std::string>{});
		    return stopped;
	    },
	    folder, name);
	EXPECT_GT(killed, 0);
}

TEST_P(MatrixFileKills, AKilledReplaceLeavesTheOldFileOrTheNewOneNeverAMix)
{
	const std::vector<unsigned char> old = MatrixBytes(kLargestDimension, 1);
	const std::vector<unsigned char> replacement = MatrixBytes(kLargestDimension, 3);
	const std::string path = folder + "/kept";
	int killed = KillAtEveryStage(
	    [&](int i, auto, int waits) {
		    SCOPED_TRACE(i);
		    BDirectory directory(folder.c_str());
		    std::filesystem::remove(path);
		    EXPECT_EQ(WriteMatrixFile(&directory, "kept", old, SaveTarget::NewName), B_OK);
		    // The old file holds bytes from the start: the late kills wait for the new one's
		    // temporary instead.
		    auto begun = [&] { return AnyEntryBut(folder, "kept"); };
		    bool stopped =
		        SaveAndKill(folder, "kept", replacement, SaveTarget::Replace, begun, waits);
		    std::string contents = ReadAll(path);
		    EXPECT_TRUE(contents == AsText(old) || contents == AsText(replacement))
		        << "a mix: " << contents.size() << " bytes";
		    EXPECT_EQ(LeftAfterTheNextSave("kept"), std::vector<std::string>{});
		    return stopped;
	    },
	    folder, "kept");
	EXPECT_GT(killed, 0);
}

// What makes the kills harmless, seen without luck: no write ever goes to the user's name, only
// to the temporary, which then takes the name whole (or, without links, replaces the empty file
// that reserved it).
TEST_P(MatrixFileKills, NoByteOfASaveIsEverWrittenUnderTheUsersName)
{
	int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
	ASSERT_GE(watch, 0);
	ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_MODIFY | IN_CREATE | IN_MOVED_TO), 0);
	BDirectory directory(folder.c_str());
	ASSERT_EQ(WriteMatrixFile(&directory, "nine", MatrixBytes(3, 1), SaveTarget::NewName), B_OK);
	ASSERT_EQ(WriteMatrixFile(&directory, "nine", MatrixBytes(3, 2), SaveTarget::Replace), B_OK);
	EXPECT_EQ(ReadAll(folder + "/nine"), AsText(MatrixBytes(3, 2)));
	int writes = 0;
	std::vector<std::string> writtenNames;
	alignas(inotify_event) char buffer[16384];
	for (;;) {
		ssize_t got = read(watch, buffer, sizeof buffer);
		if (got <= 0)
			break;
		for (char* at = buffer; at < buffer + got;) {
			auto* event = reinterpret_cast<inotify_event*>(at);
			std::string leaf = event->len > 0 ? event->name : "";
			if ((event->mask & IN_MODIFY) != 0) {
				writes++;
				writtenNames.push_back(leaf);
			}
			at += sizeof(inotify_event) + event->len;
		}
	}
	close(watch);
	EXPECT_GT(writes, 0) << "no write was seen at all";
	EXPECT_EQ(std::count(writtenNames.begin(), writtenNames.end(), "nine"), 0);
}

INSTANTIATE_TEST_SUITE_P(Media, MatrixFileKills,
                         testing::Values(Medium{"WithLinks", false}, Medium{"Exfat", true}),
                         [](const testing::TestParamInfo<Medium>& info) {
	                         return std::string(info.param.name);
                         });

} // namespace
