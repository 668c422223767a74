/*
 * Builds the modal boxes that guard unsaved or existing data and turns the pressed button into an
 * answer. The public functions word the question, Ask sets the keys and blocks in Go(), and the
 * button's index decides the result. Indices follow the order of the labels given to BAlert, from
 * 0.
 */
#include "KivrelQuestions.h"

#include <Alert.h>
#include <InterfaceDefs.h>
#include <String.h>

namespace {

constexpr const char* kReplaceTitle = "Replace file";
constexpr const char* kChangesTitle = "Unsaved changes";

// Enter goes to the default button, which has the focus; where that is Cancel too, Esc takes
// the shortcut and Enter still reaches it through the focus.
int32 Ask(BAlert* alert, int32 enterOn, int32 escapeOn)
{
	alert->SetShortcut(enterOn, B_ENTER);
	alert->SetShortcut(escapeOn, B_ESCAPE);
	// Go() deletes the alert before it returns, so no caller may touch or delete the pointer
	// afterwards.
	return alert->Go();
}

// Indices other than 1 and 2, such as the -1 of a box closed without a button, count as Cancel.
ChangesAnswer ChangesFrom(int32 index)
{
	switch (index) {
	case 1:
		return ChangesAnswer::Discard;
	case 2:
		return ChangesAnswer::Save;
	default:
		return ChangesAnswer::Cancel;
	}
}

ChangesAnswer AskAboutChanges(const char* text)
{
	auto* alert = new BAlert(kChangesTitle, text, "Cancel", "Discard", "Save", B_WIDTH_AS_USUAL,
	                         B_OFFSET_SPACING, B_WARNING_ALERT);
	return ChangesFrom(Ask(alert, 2, 0));
}

} // namespace

bool AskToReplace(const char* name)
{
	BString text;
	text << "A file named \"" << name
	     << "\" already exists in this folder. Replace it with this matrix? Its contents are "
	        "then lost.";
	auto* alert = new BAlert(kReplaceTitle, text.String(), "Cancel", "Replace", nullptr,
	                         B_WIDTH_AS_USUAL, B_EVEN_SPACING, B_WARNING_ALERT);
	return Ask(alert, 0, 0) == 1;
}

ChangesAnswer AskAboutChangesBeforeClosing(const char* windowTitle)
{
	BString text;
	text << "The matrix of the window \"" << windowTitle
	     << "\" has changes that are not saved. Save them before the window closes?";
	return AskAboutChanges(text.String());
}

ChangesAnswer AskAboutChangesBeforeQuitting(int32 windows)
{
	BString text;
	if (windows == 1)
		text << "One window holds a matrix with changes that are not saved.";
	else
		text << windows << " windows hold matrices with changes that are not saved.";
	text << " Save them before Kivrel quits?";
	return AskAboutChanges(text.String());
}
