#include "zentil.h"

#include <Alert.h>
#include <InterfaceDefs.h>

namespace {

// A missing option still gets its button, so that the indices keep their meaning and the box
// can always be answered.
const char* Option(const char* label)
{
	return label != nullptr ? label : "";
}

constexpr int32 kNoEscape = -1;

// Every box is modal, uses the usual button width and binds Enter to one button; a question
// binds Esc to its "No" or "Cancel".
int32 RunBox(const char* title, const char* text, const char* button0, const char* button1,
             const char* button2, button_spacing spacing, alert_type type, int32 enterOn,
             int32 escapeOn = kNoEscape)
{
	auto* alert =
	    new BAlert(title, text, button0, button1, button2, B_WIDTH_AS_USUAL, spacing, type);
	alert->SetShortcut(enterOn, B_ENTER);
	if (escapeOn != kNoEscape)
		alert->SetShortcut(escapeOn, B_ESCAPE);
	return alert->Go();
}

} // namespace

int32 zentil::OKBox(const char* Output)
{
	return RunBox("OKBox", Output, "OK", nullptr, nullptr, B_EVEN_SPACING, B_INFO_ALERT, 0);
}

int32 zentil::YesNoBox(const char* Output)
{
	return RunBox("YesNoBox", Output, "Yes", "No", nullptr, B_EVEN_SPACING, B_WARNING_ALERT, 0, 1);
}

int32 zentil::YesNoCancelBox(const char* Output)
{
	return RunBox("YesNoCancelBox", Output, "Cancel", "No", "Yes", B_OFFSET_SPACING,
	              B_WARNING_ALERT, 2, 0);
}

int32 zentil::ErrorBox(const char* Output)
{
	return RunBox("ErrorBox", Output, "I am warned", nullptr, nullptr, B_EVEN_SPACING, B_STOP_ALERT,
	              0);
}

int32 zentil::CBox2(const char* sel1, const char* sel2)
{
	return RunBox("SelectFrom2Box", "Select one of these options!", Option(sel1), Option(sel2),
	              nullptr, B_EVEN_SPACING, B_IDEA_ALERT, 0);
}

int32 zentil::CBox3(const char* sel1, const char* sel2, const char* sel3)
{
	return RunBox("SelectFrom3Box", "Select one of these options!", Option(sel1), Option(sel2),
	              Option(sel3), B_EVEN_SPACING, B_IDEA_ALERT, 0);
}

void zentil::ShowFileError(status_t* result)
{
	// A failed write is an error the user must acknowledge, hence the stop box.
	ErrorBox(FileErrorText(*result).String());
}
