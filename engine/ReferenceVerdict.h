#pragma once

// How many significant digits of a value's text are right, judged against the exact value
// written the same way (cut off after as many decimals): the digits are compared from the
// first one that is not a leading zero in either text, up to the first that differs.

#include <string>

class ExactDeterminant;

struct ReferenceVerdict {
	enum class Kind {
		RightDigits, // rightDigits leading significant digits agree, then one differs
		AllRight,    // the text is the exact value's, digit for digit
		SignWrong,   // the value and the exact value have opposite signs
		None,        // no exact value; reason says why
	};

	Kind kind = Kind::None;
	int rightDigits = 0;
	// The exact value as the line shows it, or empty.
	std::string referenceText;
	// "the first 5 digits are right", "all digits shown are right", "the sign is wrong", or the
	// reason there is none.
	std::string phrase;

	// The line under the value: "Reference 140717210.244: the first 5 digits are right", or
	// "No reference: the matrix holds inf/NaN".
	std::string Line() const;
	// The line while the exact value is still being worked out.
	static std::string PendingLine();
};

// `valueText` is `value` as shown with `decimals` decimals.
ReferenceVerdict JudgeValue(float value, const std::string& valueText, int decimals,
                            const ExactDeterminant& exact);
