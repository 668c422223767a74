// Resources in the executable's own section: the build puts them there, BResources reads them
// back by the ELF headers and refuses files whose headers or blob do not hold together.
#include <File.h>
#include <Resources.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "ResourcesElfBuilder.h"
#include "StorageTestFolders.h"

using resources_test::BlobEntry;
using resources_test::Put;
using storage_test::ScratchFolder;

namespace {

// The bytes are a std::string because resource data may contain NUL, which a plain C string could
// not carry.
struct Expected {
	type_code type;
	int32 id;
	const char* name;
	std::string bytes;
};

// The explicit lengths keep NUL bytes in the data: without the 6, "hello\0" would end after five
// bytes. TheBuildPutsThemIntoTheExecutable looks up "sample" at index 3, so the position of the
// resources in the executable matters as well as their content.
const Expected kOwnResources[] = {
    {'TEST', 1, "greeting", std::string("hello\0", 6)},
    {'TEST', 2, "bytes", std::string("\x00\x01\x02\xff", 4)},
    {'NUMB', 7, "seven", std::string("\xf9\xff\xff\xff", 4)},
    {'FILE', 3, "sample", "sample bytes\n"},
};

void ExpectOwnResources(const char* path)
{
	// The file is declared before the resources that are given its address, so it is destroyed
	// after them.
	BFile file(path, B_READ_ONLY);
	BResources resources(&file);
	ASSERT_EQ(resources.InitCheck(), B_OK) << path;
	for (const Expected& expected : kOwnResources) {
		// A size that fits none of the entries shows that the call really writes it.
		size_t size = 99;
		const void* data = resources.LoadResource(expected.type, expected.id, &size);
		ASSERT_NE(data, nullptr) << expected.name;
		EXPECT_EQ(std::string(static_cast<const char*>(data), size), expected.bytes);
		// Looking up by name must give the very same pointer as looking up by id, not a second
		// copy of the bytes.
		EXPECT_EQ(resources.LoadResource(expected.type, expected.name, &size), data);
		EXPECT_TRUE(resources.HasResource(expected.type, expected.id));
	}
}

class ResourceFiles : public testing::Test {
protected:
	// Writes the bytes to a file in the scratch folder and returns what BResources makes of it.
	// For a refused file it also checks that a lookup finds nothing and sets the size from 5 to 0,
	// so callers get that check with each bad input.
	status_t StatusOf(const std::vector<unsigned char>& bytes)
	{
		std::string path = scratch / "candidate";
		storage_test::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
		BFile file(path.c_str(), B_READ_ONLY);
		BResources resources(&file);
		if (resources.InitCheck() != B_OK) {
			size_t size = 5;
			EXPECT_EQ(resources.LoadResource('TEST', 1, &size), nullptr);
			EXPECT_EQ(size, 0u);
		}
		return resources.InitCheck();
	}

	ScratchFolder scratch;
	// The second entry has an empty name and follows other data, so finding it needs a working
	// offset as well as a working id.
	const std::vector<BlobEntry> entries = {{'TEST', 1, "one", "first"}, {'TEST', 2, "", "second"}};
};

} // namespace

TEST(Resources, TheBuildPutsThemIntoTheExecutable)
{
	ExpectOwnResources("/proc/self/exe");
	BFile file("/proc/self/exe", B_READ_ONLY);
	BResources resources(&file);
	size_t size = 3;
	// A miss gives a null pointer and also resets the size, so a caller cannot take the old 3 for
	// a length.
	EXPECT_EQ(resources.LoadResource('TEST', 99, &size), nullptr);
	EXPECT_EQ(size, 0u);
	EXPECT_FALSE(resources.HasResource('BMPX', 1));

	type_code type = 0;
	int32 id = 0;
	const char* name = nullptr;
	size_t length = 0;
	// Without a type, the index counts from 0 over all the resources: 3 is the last of four and 4
	// is past the end.
	ASSERT_TRUE(resources.GetResourceInfo(3, &type, &id, &name, &length));
	EXPECT_EQ(type, static_cast<type_code>('FILE'));
	EXPECT_STREQ(name, "sample");
	EXPECT_FALSE(resources.GetResourceInfo(4, &type, &id, &name, &length));
	// With a type, the index counts within that type only: index 1 is the second 'TEST' entry,
	// whose id is 2, and index 2 finds no more.
	ASSERT_TRUE(resources.GetResourceInfo('TEST', 1, &id, &name, &length));
	EXPECT_EQ(id, 2);
	EXPECT_FALSE(resources.GetResourceInfo('TEST', 2, &id, &name, &length));
}

TEST(Resources, SurviveStrip)
{
	ScratchFolder scratch;
	std::string stripped = scratch / "stripped";
	// Named by its real path: in the strip process /proc/self is strip.
	std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
	// The single quotes keep a path with spaces together as one argument in the shell.
	std::string command = "strip -o '" + stripped + "' '" + self + "' 2>/dev/null";
	// Any non-zero status skips the test, and the command's error output is discarded.
	if (std::system(command.c_str()) != 0)
		GTEST_SKIP() << "no strip on this machine";
	// Strip rewrites the file and may move its sections, so the resources must be found again
	// through the new headers.
	ExpectOwnResources(stripped.c_str());
}

TEST_F(ResourceFiles, ReadsWellFormedFilesOfBothClasses)
{
	// The same blob is wrapped in a 64-bit and a 32-bit file, whose headers differ in field widths
	// and offsets. The resource must come out the same from either.
	for (bool is64 : {true, false}) {
		std::string path = scratch / (is64 ? "elf64" : "elf32");
		auto elf = resources_test::Elf(resources_test::Blob(entries), is64);
		storage_test::WriteBytes(path, std::string(elf.begin(), elf.end()));
		BFile file(path.c_str(), B_READ_ONLY);
		BResources resources(&file);
		ASSERT_EQ(resources.InitCheck(), B_OK);
		size_t size = 0;
		const char* data = static_cast<const char*>(resources.LoadResource('TEST', 2, &size));
		ASSERT_NE(data, nullptr);
		EXPECT_EQ(std::string(data, size), "second");
	}
}

TEST_F(ResourceFiles, RefuseFilesThatAreNotWhatTheyClaim)
{
	using Bytes = std::vector<unsigned char>;
	resources_test::ElfLayout layout;
	// The call also fills in the layout, so this has to come before the offsets below and before
	// any case that uses them.
	const Bytes good =
	    resources_test::Elf(resources_test::Blob(entries), true, ".resources", &layout);
	// Entry 0 of an ELF section table is reserved, so the resource section is entry 1 and the
	// section name table entry 2.
	const size_t resourceHeader = layout.sectionTable + layout.sectionHeaderSize;
	const size_t namesHeader = resourceHeader + layout.sectionHeaderSize;

	struct Case {
		const char* what;
		// Changes the image in place. The fixed offsets in the cases are those of the 64-bit ELF
		// header: 40 is the section table's offset, 58 the size of one section header, 60 their
		// number and 62 the index of the name table. Within a section header, 4 is the type, 24
		// the offset and 32 the size.
		std::function<void(Bytes*)> bend;
		// B_ENTRY_NOT_FOUND means that the file can be read but has no section of the wanted name,
		// B_BAD_DATA that its parts contradict each other. A name outside the name table counts as
		// the former: the section merely fails to match.
		status_t expected;
	};
	// Values close to the top of the range test the bounds checks themselves. A section size of ~0
	// - 8 added to its offset wraps around to a small number, so comparing offset + size with the
	// file length would let it pass. The offset 1 << 40 does not wrap and is simply too large.
	const Case cases[] = {
	    {"empty file", [](Bytes* b) { b->clear(); }, B_BAD_DATA},
	    {"plain text", [](Bytes* b) { *b = Bytes(200, 'x'); }, B_BAD_DATA},
	    {"cut inside the header", [](Bytes* b) { b->resize(40); }, B_BAD_DATA},
	    {"cut inside the section table", [&](Bytes* b) { b->resize(namesHeader + 10); },
	     B_BAD_DATA},
	    {"big-endian", [](Bytes* b) { (*b)[5] = 2; }, B_BAD_DATA},
	    {"section table past the end", [](Bytes* b) { Put(b, 40, 1ull << 40, 8); }, B_BAD_DATA},
	    {"section table offset wraps around", [](Bytes* b) { Put(b, 40, ~0ull - 10, 8); },
	     B_BAD_DATA},
	    {"wrong section header size", [](Bytes* b) { Put(b, 58, 63, 2); }, B_BAD_DATA},
	    {"huge section count", [](Bytes* b) { Put(b, 60, 0xfff0, 2); }, B_BAD_DATA},
	    {"name table index out of range", [](Bytes* b) { Put(b, 62, 9, 2); }, B_BAD_DATA},
	    {"no section table", [](Bytes* b) { Put(b, 40, 0, 8); }, B_ENTRY_NOT_FOUND},
	    {"name table past the end", [&](Bytes* b) { Put(b, namesHeader + 24, 1ull << 33, 8); },
	     B_BAD_DATA},
	    {"name outside the name table", [&](Bytes* b) { Put(b, resourceHeader, 0x7fffffff, 4); },
	     B_ENTRY_NOT_FOUND},
	    {"section size overflows with its offset",
	     [&](Bytes* b) { Put(b, resourceHeader + 32, ~0ull - 8, 8); }, B_BAD_DATA},
	    {"section without bytes", [&](Bytes* b) { Put(b, resourceHeader + 4, 8, 4); }, B_BAD_DATA},
	    {"blob with a wrong magic", [&](Bytes* b) { (*b)[layout.blobOffset] = 'X'; }, B_BAD_DATA},
	    {"blob of another version", [&](Bytes* b) { Put(b, layout.blobOffset + 8, 2, 4); },
	     B_BAD_DATA},
	    {"blob with a huge count", [&](Bytes* b) { Put(b, layout.blobOffset + 12, 0xffffffff, 4); },
	     B_BAD_DATA},
	    {"resource data past the blob",
	     [&](Bytes* b) { Put(b, layout.blobOffset + 16 + 20, 0xfffffff0, 4); }, B_BAD_DATA},
	    {"resource name past the blob",
	     [&](Bytes* b) { Put(b, layout.blobOffset + 16 + 8, 0xfffffffe, 4); }, B_BAD_DATA},
	};
	for (const Case& c : cases) {
		// Each case bends a new copy, so it contains one defect and none left over from the case
		// before.
		Bytes bytes = good;
		c.bend(&bytes);
		EXPECT_EQ(StatusOf(bytes), c.expected) << c.what;
	}
	// Here file and blob are both intact and only the section's name differs.
	EXPECT_EQ(StatusOf(resources_test::Elf(resources_test::Blob(entries), true, ".other")),
	          B_ENTRY_NOT_FOUND);
	// The unbent image must load, which shows that the refusals above come from the changes and
	// not from the image itself.
	EXPECT_EQ(StatusOf(good), B_OK);
}

TEST_F(ResourceFiles, NeedAFileOpenForReading)
{
	BResources resources;
	// The calls run from no file at all to a usable one, and the object must stay usable after
	// each refusal.
	EXPECT_EQ(resources.InitCheck(), B_NO_INIT);
	EXPECT_EQ(resources.SetTo(nullptr), B_BAD_VALUE);
	BFile unopened;
	EXPECT_EQ(resources.SetTo(&unopened), B_NO_INIT);
	BFile self("/proc/self/exe", B_READ_ONLY);
	EXPECT_EQ(resources.SetTo(&self, true), B_NOT_ALLOWED) << "the resources cannot be rewritten";
	// This success is needed for the last check: the executable does hold 'TEST' 1, so HasResource
	// would still find it if the failing SetTo below kept the old contents.
	EXPECT_EQ(resources.SetTo(&self, false), B_OK);
	storage_test::WriteBytes(scratch / "write-only", "x");
	BFile writeOnly((scratch / "write-only").c_str(), B_WRITE_ONLY);
	EXPECT_EQ(resources.SetTo(&writeOnly), B_PERMISSION_DENIED);
	EXPECT_FALSE(resources.HasResource('TEST', 1)) << "a failed SetTo forgets the old file";
}

namespace {

// The macro must not end in a slash, because parent_path would then take off only the slash and
// not the folder.
std::string CompilerPath()
{
	// The test artefacts lie in the build folder, beside the tools.
	return (std::filesystem::path(KIVREL_TEST_ARTIFACTS).parent_path() / "tools" /
	        "resource-compiler" / "resource_compiler")
	    .string();
}

struct CompilerRun {
	// The compiler's own exit code, or -1 when it did not end normally, for instance when it was
	// killed by a signal.
	int exitCode;
	std::string messages;
	std::string blob;
};

// Runs the compiler through the shell on the given definition and collects all it leaves behind.
// The folder for "file" resources is scratch / "extra", which the caller creates if it needs one.
CompilerRun Compile(const ScratchFolder& scratch, const std::string& definition)
{
	storage_test::WriteBytes(scratch / "test.rdef", definition);
	// The quotes belong to the neighbouring pieces, so each path ends up in its own pair: input,
	// output, the folder after -I, and the file that receives the error output.
	const std::string parts[] = {"'",     CompilerPath(),       "' '",    scratch / "test.rdef",
	                             "' '",   scratch / "out.rsrc", "' -I '", scratch / "extra",
	                             "' 2>'", scratch / "messages", "'"};
	std::string command;
	for (const std::string& part : parts)
		command.append(part);
	int status = std::system(command.c_str());
	CompilerRun run;
	run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	run.messages = storage_test::ReadBytes(scratch / "messages");
	run.blob = storage_test::ReadBytes(scratch / "out.rsrc");
	// Several runs share one scratch folder. Without this, a refused definition could seem to have
	// written the blob of an earlier run. A file that does not exist is no error here.
	std::filesystem::remove(scratch / "out.rsrc");
	return run;
}

} // namespace

TEST(ResourceCompiler, WritesEveryKindOfResource)
{
	ScratchFolder scratch;
	std::filesystem::create_directory(scratch / "extra");
	// The definition names only "picture.bin", so the compiler has to find it through the folder
	// given with -I.
	storage_test::WriteBytes(scratch / "extra/picture.bin", std::string("\x89PNG", 4));
	// The backslashes pass through two readers. After C++ the text resource reads "a \"b\"\x41",
	// and the compiler turns that into a "b"A.
	CompilerRun run = Compile(scratch, "# comment\n"
	                                   "\n"
	                                   "'BMPX' 1 \"quit\" file \"picture.bin\"\n"
	                                   "'CSTR' -2 \"text\" string \"a \\\"b\\\"\\x41\"\n"
	                                   "'HEXD' 3 \"\" hex \"0a 0B ff\"\n"
	                                   "'LONG' 4 \"n\" uint32 0x01020304\n"
	                                   "'FILL' 5 \"f\" fill 3 0x41\n");
	ASSERT_EQ(run.exitCode, 0) << run.messages;

	std::vector<unsigned char> blob(run.blob.begin(), run.blob.end());
	// The compiler's blob is put into an ELF file and read by BResources, so writer and reader are
	// checked against each other and not each against its own idea of the format.
	auto elf = resources_test::Elf(blob);
	storage_test::WriteBytes(scratch / "elf", std::string(elf.begin(), elf.end()));
	BFile file((scratch / "elf").c_str(), B_READ_ONLY);
	BResources resources(&file);
	ASSERT_EQ(resources.InitCheck(), B_OK);
	// A string resource is stored with its closing NUL, which makes 7 bytes of the six characters.
	// The uint32 0x01020304 is stored lowest byte first, and hex digits may be in either case with
	// spaces between them.
	const Expected expected[] = {
	    {'BMPX', 1, "quit", std::string("\x89PNG", 4)},
	    {'CSTR', -2, "text", std::string("a \"b\"A\0", 7)},
	    {'HEXD', 3, "", "\x0a\x0b\xff"},
	    {'LONG', 4, "n", "\x04\x03\x02\x01"},
	    {'FILL', 5, "f", "AAA"},
	};
	for (const Expected& e : expected) {
		size_t size = 0;
		const void* data = resources.LoadResource(e.type, e.id, &size);
		ASSERT_NE(data, nullptr) << e.name;
		EXPECT_EQ(std::string(static_cast<const char*>(data), size), e.bytes) << e.name;
	}
}

TEST(ResourceCompiler, RefusesWrongDefinitionsNamingTheLine)
{
	ScratchFolder scratch;
	// Each line has one mistake in an otherwise valid definition. Some sit just past a limit: a
	// type of three characters, an id too large for an int32, an odd number of hex digits, and 256
	// as the value of a fill byte.
	const char* cases[] = {
	    "'BMP' 1 \"x\" string \"a\"",
	    "'BMPX' one \"x\" string \"a\"",
	    "'BMPX' 99999999999 \"x\" string \"a\"",
	    "'BMPX' 1 x string \"a\"",
	    "'BMPX' 1 \"x\" picture \"a\"",
	    "'BMPX' 1 \"x\" string \"unterminated",
	    "'BMPX' 1 \"x\" hex \"abc\"",
	    "'BMPX' 1 \"x\" int32 12abc",
	    "'BMPX' 1 \"x\" file \"missing.bmp\"",
	    "'BMPX' 1 \"x\" string \"a\" trailing",
	    "'BMPX' 1 \"x\" string \"bad \\q escape\"",
	    "'BMPX' 1 \"x\" fill 3 256",
	};
	for (const char* line : cases) {
		CompilerRun run = Compile(scratch, std::string("# first line\n") + line + "\n");
		EXPECT_EQ(run.exitCode, 1) << line;
		EXPECT_NE(run.messages.find("test.rdef:2:"), std::string::npos) << run.messages;
		EXPECT_TRUE(run.blob.empty()) << "no blob from a wrong definition: " << line;
	}
	// Type and id together identify a resource, so a second 'BMPX' 1 is refused although its name
	// differs.
	CompilerRun duplicate =
	    Compile(scratch, "'BMPX' 1 \"a\" string \"a\"\n'BMPX' 1 \"b\" string \"b\"\n");
	EXPECT_EQ(duplicate.exitCode, 1);
	EXPECT_NE(duplicate.messages.find("already defined"), std::string::npos);
}
