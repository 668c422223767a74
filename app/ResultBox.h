#pragma once

// The result box: the value as the calculation gives it, in the box's own three decimals, and
// under it one line on how many of its digits are right, from the exact value that is worked
// out beside the expansion. The line follows the exact value as soon as it is there; closing
// the box stops it.

#include <Alert.h>

#include <memory>
#include <string>

class ReferenceCalculation;

class ResultBox : public BAlert {
public:
	// Modal, like every box of the application; returns when it is answered. `reference` may be
	// null when the calculation's exact value is no longer to be had.
	static void Show(float value, const std::shared_ptr<ReferenceCalculation>& reference);

	void MessageReceived(BMessage* message) override;

	// The box's text: the value's line, then the exact value's.
	static std::string Text(float value, const ReferenceCalculation* reference);

private:
	ResultBox(float value, std::shared_ptr<ReferenceCalculation> reference);

	float value;
	std::shared_ptr<ReferenceCalculation> reference;
};
