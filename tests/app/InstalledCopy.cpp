// An installed copy: `cmake --install` into a scratch prefix puts the programs and what the
// desktop reads in their places, and the installed programs run from outside the tree.
#include <gtest/gtest.h>

#include <KivrelVersion.h>
#include <MatrixFileFormat.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ProgramRun.h"

using kivrel_test::ProgramOutput;
using kivrel_test::RunProgram;

namespace {

namespace fs = std::filesystem;

// Each test gets an installation of its own, made before its body and removed after it, so a test
// may write into the prefix.
class InstalledCopy : public testing::Test {
protected:
	void SetUp() override
	{
		// The process id keeps test processes that run at the same time out of each other's
		// prefix. Leftovers under the same name are removed first, or an old file could stand in
		// for one the install no longer puts there.
		prefix = fs::temp_directory_path() / ("kivrel-install-" + std::to_string(getpid()));
		fs::remove_all(prefix);
		ProgramOutput install =
		    RunProgram({KIVREL_CMAKE_COMMAND, "--install", KIVREL_BINARY_DIR, "--prefix", prefix});
		// A fatal failure here keeps the test's body from running on a half-made installation;
		// TearDown still removes it.
		ASSERT_EQ(install.status, 0) << install.out << install.err;
	}
	void TearDown() override { fs::remove_all(prefix); }

	fs::path prefix;
};

// The width and height in a PNG file's header.
std::pair<int, int> PngSize(const fs::path& file)
{
	// A file that cannot be opened leaves the header zeroed, so the size comes out as 0 × 0 and
	// matches no expected one.
	std::ifstream in(file, std::ios::binary);
	unsigned char header[24] = {};
	in.read(reinterpret_cast<char*>(header), sizeof header);
	// PNG stores its numbers big-endian: the bytes 0, 0, 1, 0 make 256. The width starts at byte
	// 16, after the signature and the first chunk's length and type, and the height follows it.
	auto big = [&header](int at) {
		return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
	};
	return {big(16), big(20)};
}

TEST_F(InstalledCopy, EverythingLandsInItsPlace)
{
	for (const char* file :
	     {"bin/Kivrel", "bin/kivrel-det", "share/applications/org.kivrel.Kivrel.desktop",
	      "share/metainfo/org.kivrel.Kivrel.metainfo.xml", "share/mime/packages/kivrel-matrix.xml",
	      "share/man/man1/Kivrel.1.gz", "share/man/man1/kivrel-det.1.gz",
	      "share/doc/kivrel/copyright", "share/doc/kivrel/changelog.gz",
	      "share/icons/hicolor/scalable/apps/org.kivrel.Kivrel.svg",
	      "share/icons/hicolor/scalable/mimetypes/application-kivrel-matrix.svg"})
		EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
	for (int size : {16, 32, 48, 64, 128, 256}) {
		std::string folder = std::to_string(size) + "x" + std::to_string(size);
		for (const char* icon :
		     {"apps/org.kivrel.Kivrel.png", "mimetypes/application-kivrel-matrix.png"}) {
			// The folder's name must agree with the picture inside it: 48x48 has to hold 48 × 48
			// pixels.
			fs::path path = prefix / "share/icons/hicolor" / folder / icon;
			EXPECT_EQ(PngSize(path), std::make_pair(size, size)) << path;
		}
	}
	// The manual pages are compressed, as Debian has them.
	ProgramOutput page =
	    RunProgram({"/bin/gzip", "-dc", prefix / "share/man/man1/kivrel-det.1.gz"});
	EXPECT_EQ(page.status, 0) << page.err;
	EXPECT_NE(page.out.find(std::string("\"Kivrel ") + KIVREL_VERSION + "\""), std::string::npos);
}

TEST_F(InstalledCopy, TheInstalledProgramsRunFromOutsideTheTree)
{
	// A 2 × 2 matrix with coefficient 1: the determinant is 2 · 2 - 1 · 1 = 3, whose float bits
	// are 0x40400000.
	const float entries[] = {2, 1, 1, 2};
	std::vector<unsigned char> bytes = EncodeMatrixFile(2, 1, entries);
	fs::path matrix = prefix / "saved";
	// The temporary stream closes at the end of the statement, so the file is complete before the
	// program reads it.
	std::ofstream(matrix, std::ios::binary)
	    .write(reinterpret_cast<const char*>(bytes.data()),
	           static_cast<std::streamsize>(bytes.size()));

	ProgramOutput det =
	    RunProgram({prefix / "bin/kivrel-det", "--hex", "saved"}, "/dev/null", {}, prefix.string());
	EXPECT_EQ(det.status, 0) << det.err;
	EXPECT_EQ(det.out, "3.000 0x40400000\n");

	ProgramOutput version =
	    RunProgram({prefix / "bin/Kivrel", "--version"}, "/dev/null", {}, prefix.string());
	EXPECT_EQ(version.status, 0) << version.err;
	EXPECT_EQ(version.out, std::string("Kivrel ") + KIVREL_VERSION + "\n");
}

} // namespace
