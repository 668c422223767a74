/*
 * Formats one calculation's result as a line of text, a CSV row or a JSON object, and writes it to
 * the stream the writer was given. Begin comes before the first Write, because it prints the
 * header that CSV needs. Write then picks the form and flushes after each record. The forms share
 * the helpers for numbers, bits and digits, but treat a failed record differently: text reports it
 * on the standard error, while CSV and JSON keep it in the output with its error.
 */
#include "DetRecord.h"

#include <zentil.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Fixed to microseconds and without an exponent: 0.0123456 becomes "0.012346", which JSON can take
// as a number unquoted.
std::string Seconds(double seconds)
{
	char text[32];
	std::snprintf(text, sizeof text, "%.6f", seconds);
	return text;
}

// A field of a CSV row: quoted where it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text)
{
	if (text.find_first_of(",\"\r\n") == std::string::npos)
		return text;
	std::string quoted = "\"";
	for (char c : text) {
		// A quote inside a quoted field is doubled, so a"b is written as "a""b".
		if (c == '"')
			quoted += '"';
		quoted += c;
	}
	return quoted + "\"";
}

// The length of the valid UTF-8 sequence at `at`, or 0.
std::size_t Utf8Length(const std::string& text, std::size_t at)
{
	auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
	unsigned char lead = byte(at);
	std::size_t length = lead < 0x80                   ? 1
	                     : lead >= 0xc2 && lead < 0xe0 ? 2
	                     : lead >= 0xe0 && lead < 0xf0 ? 3
	                     : lead >= 0xf0 && lead < 0xf5 ? 4
	                                                   : 0;
	// A sequence cut short by the end of the text gives 0. JsonString then replaces the lead byte
	// alone and looks at the next one afresh, so a final E2 82 becomes two U+FFFD.
	if (length == 0 || at + length > text.size())
		return 0;
	for (std::size_t i = 1; i < length; i++) {
		if ((byte(at + i) & 0xc0) != 0x80)
			return 0;
	}
	return length;
}

// A JSON string; bytes that are no UTF-8 (a file name may hold any) become U+FFFD.
std::string JsonString(const std::string& text)
{
	std::string quoted = "\"";
	for (std::size_t at = 0; at < text.size();) {
		unsigned char c = static_cast<unsigned char>(text[at]);
		if (c == '"' || c == '\\') {
			quoted += '\\';
			quoted += static_cast<char>(c);
			at++;
		} else if (c < 0x20 || c == 0x7f) {
			char escaped[8];
			// Line breaks and other control characters go through here, which keeps each object on
			// one line. Six characters and the terminator fit the buffer.
			std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
			quoted += escaped;
			at++;
		} else if (std::size_t length = Utf8Length(text, at); length > 0) {
			quoted.append(text, at, length);
			at += length;
		} else {
			quoted += "\\ufffd";
			at++;
		}
	}
	return quoted + "\"";
}

// Empty when there is no count to give, which leaves the CSV field blank and becomes null in JSON.
std::string RightDigits(const ReferenceVerdict& verdict)
{
	switch (verdict.kind) {
	case ReferenceVerdict::Kind::RightDigits:
	case ReferenceVerdict::Kind::AllRight:
		return std::to_string(verdict.rightDigits);
	case ReferenceVerdict::Kind::SignWrong:
	case ReferenceVerdict::Kind::None:
		break;
	}
	return {};
}

// Lets a verdict's line stand inside parentheses or a field. Only ASCII capitals change, whatever
// the locale.
std::string LowerFirst(std::string text)
{
	if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
		text[0] = static_cast<char>(text[0] - 'A' + 'a');
	return text;
}

} // namespace

std::string DetRecord::Text(int precision) const
{
	return zentil::fStringOutOf(value, precision).String();
}

// The shortest decimal that reads back as the same float, so 0.1f gives "0.1", unlike Text, which
// follows the chosen precision. NaN and infinities are spelled here so that their text is the same
// everywhere.
std::string ShortestText(float value)
{
	if (std::isnan(value))
		return "nan";
	if (std::isinf(value))
		return value < 0 ? "-inf" : "inf";
	char text[64];
	std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
	// to_chars writes no terminating null, so the end has to come from written.ptr.
	return std::string(text, written.ptr);
}

std::string BitsText(float value)
{
	std::uint32_t bits;
	// Copying the bytes shows the stored pattern rather than a converted number: 1.0f gives
	// 0x3f800000, and -0.0f differs from 0.0f.
	std::memcpy(&bits, &value, sizeof bits);
	char hex[16];
	std::snprintf(hex, sizeof hex, "0x%08x", bits);
	return hex;
}

DetRecordWriter::DetRecordWriter(std::FILE* outX, const DetOptions& optionsX)
    : out(outX), options(optionsX), named(optionsX.files.size() > 1)
{
}

void DetRecordWriter::Begin()
{
	if (options.format != DetOptions::Format::Csv)
		return;
	std::string header = "file,n,text,value,bits,way,seconds";
	if (options.reference)
		header += ",reference,right_digits,verdict,reference_seconds";
	// The error column stays last, after the optional reference columns. Names and order must
	// match the fields WriteCsv adds.
	std::fprintf(out, "%s,error\n", header.c_str());
}

void DetRecordWriter::Write(const DetRecord& record)
{
	switch (options.format) {
	case DetOptions::Format::Text:
		WriteText(record);
		break;
	case DetOptions::Format::Csv:
		WriteCsv(record);
		break;
	case DetOptions::Format::Json:
		WriteJson(record);
		break;
	}
	std::fflush(out);
}

void DetRecordWriter::WriteText(const DetRecord& record)
{
	if (!record.error.empty()) {
		std::fprintf(stderr, "kivrel-det: %s: %s\n", record.file.c_str(), record.error.c_str());
		return;
	}
	std::string text = record.Text(options.precision);
	if (options.hex)
		text += " " + BitsText(record.value);
	if (record.hasReference)
		text += " (" + LowerFirst(record.verdict.Line()) + ")";
	// File names appear only when several files were given, so a single file yields just its
	// value.
	if (named)
		std::fprintf(out, "%s: %s\n", record.file.c_str(), text.c_str());
	else
		std::fprintf(out, "%s\n", text.c_str());
	if (options.time) {
		std::string way = record.way.empty() ? "" : " (" + record.way + ")";
		// Times go to the standard error, which leaves only results in the output.
		std::fprintf(stderr, "kivrel-det: %s: %s s%s\n", record.file.c_str(),
		             Seconds(record.seconds).c_str(), way.c_str());
		if (record.hasReference)
			std::fprintf(stderr, "kivrel-det: %s: exact value %s s\n", record.file.c_str(),
			             Seconds(record.referenceSeconds).c_str());
	}
}

void DetRecordWriter::WriteCsv(const DetRecord& record)
{
	std::vector<std::string> fields = {CsvField(record.file)};
	bool good = record.error.empty();
	// A failed record still adds each field, but blank, so its list has as many fields as a good
	// one: 8, or 12 with the reference. The arguments are evaluated either way.
	auto add = [&](const std::string& field) { fields.push_back(good ? CsvField(field) : ""); };
	add(std::to_string(record.dimension));
	add(record.Text(options.precision));
	add(ShortestText(record.value));
	add(BitsText(record.value));
	add(record.way);
	add(Seconds(record.seconds));
	if (options.reference) {
		add(record.verdict.referenceText);
		add(RightDigits(record.verdict));
		// Without an exact value the verdict's whole line takes the place of its phrase.
		add(record.verdict.kind == ReferenceVerdict::Kind::None ? LowerFirst(record.verdict.Line())
		                                                        : record.verdict.phrase);
		add(Seconds(record.referenceSeconds));
	}
	fields.push_back(CsvField(record.error));
	std::string line;
	for (const std::string& field : fields)
		line += (line.empty() ? "" : ",") + field;
	std::fprintf(out, "%s\n", line.c_str());
}

void DetRecordWriter::WriteJson(const DetRecord& record)
{
	std::string line = "{\"file\":" + JsonString(record.file);
	// A failed record carries only its file and error, so readers must not expect the other keys.
	if (!record.error.empty()) {
		line += ",\"error\":" + JsonString(record.error) + "}";
		std::fprintf(out, "%s\n", line.c_str());
		return;
	}
	// A value that JSON has no number for (inf, nan) is written as a string.
	std::string value = ShortestText(record.value);
	// NaN becomes the string "nan", quotes included, while finite values stay bare numbers.
	if (!std::isfinite(record.value))
		value = JsonString(value);
	line += ",\"n\":" + std::to_string(record.dimension);
	line += ",\"text\":" + JsonString(record.Text(options.precision));
	line += ",\"value\":" + value;
	line += ",\"bits\":" + JsonString(BitsText(record.value));
	line += ",\"way\":" + JsonString(record.way);
	line += ",\"seconds\":" + Seconds(record.seconds);
	if (options.reference) {
		const ReferenceVerdict& verdict = record.verdict;
		bool known = verdict.kind != ReferenceVerdict::Kind::None;
		std::string right = RightDigits(verdict);
		// Null marks a missing exact value, and the digits below are also null when the sign is
		// wrong.
		line += ",\"reference\":" + (known ? JsonString(verdict.referenceText) : "null");
		line += ",\"right_digits\":" + (right.empty() ? "null" : right);
		line += ",\"verdict\":" + JsonString(known ? verdict.phrase : LowerFirst(verdict.Line()));
		line += ",\"reference_seconds\":" + Seconds(record.referenceSeconds);
	}
	line += "}";
	std::fprintf(out, "%s\n", line.c_str());
}
