// Opening what is not a saved matrix: text and CSV matrices open as their matrix, at launch and
// later; a file that is neither, or that cannot be opened, is named in a box with the reason; a
// readable file opens whether or not it could be written.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "KivrelTesting.h"

using namespace kivrel_app_test;

namespace {

// Feeds files from a scratch folder to the running application and checks whether a new main
// window or an error box results. A test calls Launch first, because Open posts to prog, then
// writes a file and notes the main windows before sending it. NewWindow finds the added window by
// comparing with that earlier list, so the list must be taken before the file is sent.
// ExpectRefused follows the same path for refusals and answers the box, leaving the application
// ready for the next file.
class KivrelOpenText : public KivrelApp {
protected:
	void Open(const std::vector<std::string>& paths)
	{
		BMessage refs(B_REFS_RECEIVED);
		for (const std::string& path : paths) {
			entry_ref ref = RefTo(path);
			refs.AddRef("refs", &ref);
		}
		prog->PostMessage(&refs);
	}

	static void Write(const std::string& path, const std::string& bytes)
	{
		// The temporary stream closes at the end of the statement, so the bytes are in the file
		// before its path is sent.
		std::ofstream(path, std::ios::binary) << bytes;
	}

	// The one main window that was not there before, once the dispatcher is done; else null.
	static KivrelWin* NewWindow(const std::vector<KivrelWin*>& before)
	{
		TestDriver::WaitUntilIdle();
		KivrelWin* added = nullptr;
		int count = 0;
		for (KivrelWin* window : MainWindows()) {
			if (std::find(before.begin(), before.end(), window) == before.end()) {
				added = window;
				count++;
			}
		}
		// Two added windows give null as well, so a file that opens twice fails like one that
		// opens nothing.
		return count == 1 ? added : nullptr;
	}

	static std::vector<float> Entries(MatrixControl* grid)
	{
		int n = grid->matrix_dimension;
		return std::vector<float>(grid->float_matrix, grid->float_matrix + n * n);
	}

	// Opens `path` and expects one box whose text starts with `start`, and no new window.
	void ExpectRefused(const std::string& path, const std::string& start)
	{
		std::vector<KivrelWin*> before = MainWindows();
		Open({path});
		BAlert* box = WaitForBox("ErrorBox");
		ASSERT_NE(box, nullptr);
		// Only the beginning is compared, so the reason may run on after `start`; a shorter text
		// still fails.
		EXPECT_EQ(BoxText(box).substr(0, start.size()), start) << BoxText(box);
		// Answer waits until the box is gone; otherwise the next WaitForBox could find this one
		// under the same title.
		ASSERT_TRUE(Answer(box, "I am warned", "ErrorBox"));
		EXPECT_EQ(MainWindows().size(), before.size());
	}

	Scratch scratch;
};

TEST_F(KivrelOpenText, ATextOrCsvMatrixOpensAsThatMatrix)
{
	Launch();
	struct Case {
		const char* name;
		std::string text;
		std::vector<float> entries;
	};
	const Case cases[] = {
	    {"matrix.csv", "1,2,0\n-4,5,6\n7,8,9.5\n", {1, 2, 0, -4, 5, 6, 7, 8, 9.5f}},
	    {"sheet.tsv", "1\t2\t3\r\n4\t5\t6\r\n7\t8\t10\r\n", {1, 2, 3, 4, 5, 6, 7, 8, 10}},
	    {"notes.txt",
	     "\xEF\xBB\xBF# Gr\u00F6\u00DFe 3\n1 2 3\n4 5 6\n7 8 \u22121e-2\n",
	     {1, 2, 3, 4, 5, 6, 7, 8, -0.01f}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Write(scratch / c.name, c.text);
		std::vector<KivrelWin*> before = MainWindows();
		Open({scratch / c.name});
		KivrelWin* window = NewWindow(before);
		ASSERT_NE(window, nullptr);
		EXPECT_EQ(window->mxCon->matrix_dimension, 3);
		EXPECT_EQ(window->mxCon->Koeffizient, 1);
		EXPECT_EQ(Entries(window->mxCon), c.entries);
		EXPECT_EQ(TestDriver::FindWindow("ErrorBox"), nullptr);
	}
}

TEST_F(KivrelOpenText, ACsvFileGivenAtLaunchOpensAsItsMatrix)
{
	Write(scratch / "launch.csv", "2;1\n1;2\n");
	Launch({scratch / "launch.csv"});
	std::vector<KivrelWin*> windows = MainWindows();
	ASSERT_EQ(windows.size(), 1u);
	EXPECT_EQ(Entries(windows[0]->mxCon), (std::vector<float>{2, 1, 1, 2}));
}

TEST_F(KivrelOpenText, AFileThatIsNeitherOrNotSquareIsNamedInABoxAndOpensNothing)
{
	Launch();
	// The explicit length keeps the zero bytes; without it the string would end after four bytes.
	Write(scratch / "photo.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01", 12));
	ExpectRefused(
	    scratch / "photo.jpg",
	    "The file \"photo.jpg\" is neither a matrix file of Kivrel nor a text matrix in UTF-8.");
	Write(scratch / "wide.csv", "1,2,3\n4,5,6\n");
	ExpectRefused(scratch / "wide.csv", "The file \"wide.csv\" is no matrix that Kivrel reads: 2 "
	                                    "rows of 3 numbers: the matrix is not square.");
	// Semicolons separate the numbers here, so the comma in 1,5 is refused, while the commas in
	// matrix.csv separate entries.
	Write(scratch / "komma.csv", "1,5;2\n3;4\n");
	ExpectRefused(scratch / "komma.csv",
	              "The file \"komma.csv\" is no matrix that Kivrel reads: line 1: '1,5' has a "
	              "comma between digits");
}

TEST_F(KivrelOpenText, AFileDroppedOnTheWindowOpensAsItsMatrixAndOneThatIsNeitherGetsABox)
{
	Launch();
	KivrelWin* front = Front();
	Write(scratch / "dropped.csv", "0,1\n1,0\n");
	std::vector<KivrelWin*> before = MainWindows();
	ASSERT_TRUE(TestDriver::DropFile(front, scratch / "dropped.csv"));
	KivrelWin* window = NewWindow(before);
	ASSERT_NE(window, nullptr);
	EXPECT_EQ(Entries(window->mxCon), (std::vector<float>{0, 1, 1, 0}));
	EXPECT_EQ(std::string(window->Title()), "dropped.csv \u2014 Kivrel");

	Write(scratch / "picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
	ASSERT_TRUE(TestDriver::DropFile(front, scratch / "picture.png"));
	BAlert* box = WaitForBox("ErrorBox");
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(
	    BoxText(box),
	    "The file \"picture.png\" is neither a matrix file of Kivrel nor a text matrix in UTF-8.");
	ASSERT_TRUE(Answer(box, "I am warned", "ErrorBox"));
	// `before` dates from ahead of the first drop: the one extra window is that of dropped.csv,
	// and the picture added none.
	EXPECT_EQ(MainWindows().size(), before.size() + 1);
}

// A read-only medium: a small memory file system mounted again read-only. Needs root; empty
// `path` when it cannot be made.
class ReadOnlyMedium {
public:
	explicit ReadOnlyMedium(const std::string& folder, const std::string& name,
	                        const std::string& bytes)
	{
		std::filesystem::create_directory(folder);
		if (mount("kivrel-test", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
			return;
		// Set before the remount, so the destructor unmounts even when the remount fails and
		// `path` stays empty.
		mounted = folder;
		// The file must be written and closed before the remount, which fails while a file is open
		// for writing.
		std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
		if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0)
			path = folder + "/" + name;
	}
	~ReadOnlyMedium()
	{
		// Detaching works even while the application, still running at this point, has the file
		// open.
		if (!mounted.empty())
			umount2(mounted.c_str(), MNT_DETACH);
	}

	std::string mounted;
	std::string path;
};

TEST_F(KivrelOpenText, AReadableFileOpensWhetherOrNotItCanBeWritten)
{
	Launch();
	const std::string matrix = "3 0\n0 3\n";
	Write(scratch / "locked.txt", matrix);
	// Mode 0444 does not stop root from writing, but root can normally mount the medium, so the
	// two files complement each other.
	chmod((scratch / "locked.txt").c_str(), 0444);
	std::vector<std::string> files = {scratch / "locked.txt"};
	ReadOnlyMedium medium(scratch / "medium", "stick.txt", matrix);
	if (!medium.path.empty())
		files.push_back(medium.path);
	else
		std::cerr << "no read-only medium: mounting needs root\n";
	for (const std::string& file : files) {
		SCOPED_TRACE(file);
		std::vector<KivrelWin*> before = MainWindows();
		Open({file});
		KivrelWin* window = NewWindow(before);
		ASSERT_NE(window, nullptr);
		EXPECT_EQ(Entries(window->mxCon), (std::vector<float>{3, 0, 0, 3}));
	}
}

} // namespace
