// Text matrices and matrix files told apart and read: what an editor, a spreadsheet or a save
// of the application gives, the texts that must be refused and why, and copied text that reads
// back to the same bits.
#include <MatrixFileFormat.h>
#include <MatrixReading.h>
#include <TextMatrix.h>

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<uint32_t> Bits(const std::vector<float>& values)
{
	std::vector<uint32_t> bits;
	for (float value : values)
		bits.push_back(std::bit_cast<uint32_t>(value));
	return bits;
}

MatrixReading Read(const std::string& bytes)
{
	return ReadMatrixBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string FileOf(int32 n, float coefficient, const std::vector<float>& entries)
{
	std::vector<unsigned char> bytes = EncodeMatrixFile(n, coefficient, entries.data());
	return std::string(bytes.begin(), bytes.end());
}

// Little-endian floats, as a matrix file holds them, whatever they mean.
std::string Floats(const std::vector<float>& values)
{
	std::string bytes;
	for (float value : values) {
		uint32_t bits = std::bit_cast<uint32_t>(value);
		for (int i = 0; i < 4; i++)
			bytes += static_cast<char>(bits >> (8 * i));
	}
	return bytes;
}

TEST(MatrixReading, TextsFromEditorsAndSpreadsheetsAreReadAsTheirMatrix)
{
	struct Case {
		const char* name;
		std::string text;
		std::vector<float> entries;
	};
	const Case cases[] = {
	    {"a spreadsheet's tab-separated rows", "1.5\t2\n3\t4\n", {1.5f, 2, 3, 4}},
	    {"semicolons and commas", "1;2\n3, 4\n", {1, 2, 3, 4}},
	    {"a byte-order mark",
	     "\xEF\xBB\xBF"
	     "1 2\n3 4\n",
	     {1, 2, 3, 4}},
	    {"no-break spaces", "1\u00A02\n3\u202F4\n", {1, 2, 3, 4}},
	    {"the Unicode minus", "\u22121 2\n3 \u22124.5\n", {-1, 2, 3, -4.5f}},
	    {"form feed and vertical tab end rows", "1 2\f3 4\v", {1, 2, 3, 4}},
	    {"a comment in German", "# Gr\u00F6\u00DFe 2\n1 2 # erste Zeile\n3 4\n", {1, 2, 3, 4}},
	    {"carriage returns alone end rows", "1 2\r3 4\r", {1, 2, 3, 4}},
	    {"carriage return and line feed end one row", "1 2\r\n\r\n3 4\r\n", {1, 2, 3, 4}},
	    {"numbers too small for a float are zero",
	     "1e-46 1\n-1e-46 1e-45\n",
	     {0, 1, -0.0f, 1e-45f}},
	    {"an exponent and a plus sign", "+2.5E3 -1e-5\n0 1\n", {2500, -1e-5f, 0, 1}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		MatrixReading reading = Read(c.text);
		EXPECT_EQ(reading.refusal, "");
		EXPECT_TRUE(reading.text);
		EXPECT_EQ(reading.dimension, 2);
		EXPECT_EQ(reading.coefficient, 1);
		EXPECT_EQ(Bits(reading.entries), Bits(c.entries));
	}
}

TEST(MatrixReading, TextsThatAreNoSquareMatrixAreRefusedNamingTheLineAndTheProblem)
{
	struct Case {
		const char* name;
		std::string text;
		std::string refusal;
	};
	const Case cases[] = {
	    {"too large for a float", "1 2\n1e39 1\n",
	     "line 2: '1e39' lies outside the range of 32-bit floats"},
	    {"a decimal comma beside semicolons", "1,5;2\n3;4\n",
	     "line 1: '1,5' has a comma between digits"},
	    {"decimal commas in tab-separated rows", "1\t2\n3,25\t4\n",
	     "line 2: '3,25' has a comma between digits"},
	    {"a word", "1 2\n3 four\n", "line 2: 'four' is not a number"},
	    {"rows of different lengths", "1 2\n3\n", "line 2 has 1 number and the first row 2"},
	    {"rows counted at carriage returns", "1 2\r3 4\r5\r",
	     "line 3 has 1 number and the first row 2"},
	    {"not square", "1 2\n3 4\n5 6\n", "3 rows of 2 numbers: the matrix is not square"},
	    {"nothing but a comment", "# leer\n\n", "holds no numbers"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		MatrixReading reading = Read(c.text);
		EXPECT_EQ(reading.refusal.substr(0, c.refusal.size()), c.refusal) << reading.refusal;
		EXPECT_EQ(reading.dimension, 0);
	}
}

TEST(MatrixReading, AMatrixFileIsToldFromTextByItsShapeAndAFileThatIsNeitherIsRefused)
{
	// Every byte printable, yet the first float is 12.08 and the file is exactly as long as a
	// 12 × 12 matrix file.
	std::string printable(4 * (12 * 12 + 2), 'A');
	MatrixReading file = Read(printable);
	EXPECT_EQ(file.refusal, "");
	EXPECT_FALSE(file.text);
	EXPECT_EQ(file.dimension, 12);
	EXPECT_EQ(file.coefficient, std::bit_cast<float>(0x41414141u));

	// Four more bytes: no longer a matrix file's shape, so read as text, which it is not.
	MatrixReading text = Read(printable + "AAAA");
	EXPECT_TRUE(text.text);
	EXPECT_NE(text.refusal.find("is not a number"), std::string::npos) << text.refusal;

	// A saved matrix, and one that ends early, whose missing entries keep the start values.
	MatrixReading saved = Read(FileOf(2, -1, {1, 2, 3, 4}));
	EXPECT_FALSE(saved.text);
	EXPECT_EQ(saved.coefficient, -1);
	EXPECT_EQ(saved.entries, (std::vector<float>{1, 2, 3, 4}));
	MatrixReading shortened = Read(FileOf(2, 5, {1, 2, 3, 4}).substr(0, 12));
	EXPECT_EQ(shortened.entries, (std::vector<float>{1, 1, 2, 3}));

	// Neither text nor a file whose first float is a dimension of 1 to 500.
	// A picture's first four bytes make a float of 52816; a Latin-1 comment is no UTF-8.
	for (const std::string& bytes : {Floats({0.5f, 4, 6}), Floats({std::nanf(""), 4, 6}),
	                                 std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
	                                 std::string("# Gr\xF6\xDF"
	                                             "e\n1 2\n3 4\n"),
	                                 std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10)}) {
		MatrixReading neither = Read(bytes);
		EXPECT_EQ(neither.refusal, "is neither a matrix file of Kivrel nor a text matrix in UTF-8");
		EXPECT_EQ(neither.dimension, 0);
	}
	MatrixReading tooLarge = Read(FileOf(501, 1, std::vector<float>(501 * 501)));
	EXPECT_NE(tooLarge.refusal.find("more than 500"), std::string::npos) << tooLarge.refusal;
}

TEST(MatrixReading, CopiedTextIsTabSeparatedRowsThatReadBackToTheSameBits)
{
	EXPECT_EQ(TextMatrix::Write(2, std::vector<float>{1, 0.1f, -2.5f, 1e-45f}.data()),
	          "1\t0.1\n-2.5\t1e-45\n");

	std::mt19937 random(22);
	std::uniform_int_distribution<uint32_t> anyBits;
	const int32 n = 7;
	std::vector<float> entries = {-0.0f, FLT_MAX, -FLT_MIN, FLT_TRUE_MIN, 1.0f / 3, 16777217.0f};
	while (entries.size() < n * n) {
		float value = std::bit_cast<float>(anyBits(random));
		if (std::isfinite(value))
			entries.push_back(value);
	}
	MatrixReading back = ReadMatrixText(TextMatrix::Write(n, entries.data()));
	ASSERT_EQ(back.refusal, "");
	EXPECT_EQ(back.dimension, n);
	EXPECT_EQ(Bits(back.entries), Bits(entries));
}

} // namespace
