/*
 * Shows a calculated value in a modal alert, rebuilds its text when the reference calculation
 * reports its end by message, and copies the value if asked once the alert has closed.
 */
#include "ResultBox.h"

#include <ExactDeterminant.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <ReferenceCalculation.h>
#include <ReferenceVerdict.h>
#include <zentil.h>

#include "MatrixClipboard.h"

namespace {

constexpr uint32 kReferenceEnded = 'KRef';
// The result box writes its value with three decimals.
constexpr int kDecimals = 3;
constexpr int32 kCopyButton = 0;
constexpr int32 kOKButton = 1;

} // namespace

// The alert's text is built before the members exist, so it reads referenceX, which is moved from
// only afterwards.
ResultBox::ResultBox(float valueX, std::shared_ptr<ReferenceCalculation> referenceX)
    : BAlert("OKBox", Text(valueX, referenceX.get()).c_str(), "Copy", "OK", nullptr,
             B_WIDTH_AS_USUAL, B_EVEN_SPACING, B_INFO_ALERT),
      value(valueX), reference(std::move(referenceX))
{
	SetShortcut(kCopyButton, 'c');
	SetShortcut(kOKButton, B_ENTER);
}

std::string ResultBox::Text(float value, const ReferenceCalculation* reference)
{
	// The judgement gets this same text, so it speaks of the digits on screen.
	std::string valueText = zentil::fStringOutOf(value, kDecimals).String();
	std::string line;
	if (reference == nullptr)
		line = "No reference: the matrix was changed meanwhile";
	else if (!reference->Ended())
		line = ReferenceVerdict::PendingLine();
	else
		line = JudgeValue(value, valueText, kDecimals, reference->Result()).Line();
	return valueText + "\n" + line;
}

void ResultBox::Show(float value, const std::shared_ptr<ReferenceCalculation>& reference)
{
	auto* box = new ResultBox(value, reference);
	if (reference)
		reference->NotifyWhenEnded(BMessenger(nullptr, box), BMessage(kReferenceEnded));
	// Go() deletes the alert before it returns, so what follows uses the arguments and never the
	// box.
	int32 answer = box->Go();
	if (reference)
		reference->Stop();
	// The value at full precision, not cut off at the decimals shown.
	if (answer == kCopyButton)
		CopyValue(value);
}

void ResultBox::MessageReceived(BMessage* message)
{
	if (message->what == kReferenceEnded) {
		SetText(Text(value, reference.get()).c_str());
		return;
	}
	// Button presses arrive here too; without BAlert's handling of them Go() would not return.
	BAlert::MessageReceived(message);
}
