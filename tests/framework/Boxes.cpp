// The six message boxes: their titles, texts and buttons in index order, the spacing, the button
// that Enter presses (and Esc, in the questions), and the index of the pressed button as the
// answer; the file error box.
#include <Alert.h>
#include <AlertView.h>
#include <Button.h>
#include <Errors.h>

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "../platform/ControlTesting.h"
#include "zentil.h"

using namespace control_testing;

namespace {

using Boxes = ControlTest;

// One row per box. The place of a label in buttons is the index the box must answer with when that
// button is pressed, so reordering the labels changes the expected answers too.
struct BoxCase {
	const char* title;
	std::function<int32()> open;
	std::string text;
	std::vector<std::string> buttons;
	// Serves twice: as the index of the button whose shortcut must be Enter, and as the answer
	// expected once Enter is typed.
	int32 enterAnswer;
	// Looked at only for boxes with three buttons: true wants the gap after the first button wider
	// than the one after the second, false wants both equal.
	bool offsetSpacing;
	alert_type type;
};

// Opens a box on a thread of its own, as a window's thread would, and waits until it is up.
class OpenBox {
public:
	// The call in open returns only once the box is answered, so it runs on its own thread and its
	// answer comes back through the future. If the box never shows up, alert stays null, which is
	// why the tests assert it before using it.
	OpenBox(std::function<int32()> open, const char* title)
	    : fResult(std::async(std::launch::async, std::move(open)))
	{
		kivrel_test::WaitUntil([&] {
			alert = dynamic_cast<BAlert*>(TestDriver::FindWindow(title));
			return alert != nullptr && alert->IsActive();
		});
		TestDriver::WaitUntilIdle();
	}
	// No button has index -100, so a box still open after ten seconds fails the comparison instead
	// of blocking in get. Call this once per box, since get empties the future.
	int32 Answer()
	{
		if (fResult.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
			return -100;
		return fResult.get();
	}
	BPoint ButtonCentre(int32 index)
	{
		BButton* button = alert->ButtonAt(index);
		// Half the button's width across, but a fixed 8 down from its top edge, in the button's
		// own coordinates before they are turned into screen ones.
		return TestDriver::OnScreen(button, BPoint(button->Bounds().Width() / 2, 8));
	}
	// The text as the box shows it, its wrapped lines joined again.
	std::string ShownText()
	{
		std::string text;
		for (int32 i = 0; i < alert->CountChildren(); i++) {
			if (auto* body = dynamic_cast<AlertView*>(alert->ChildAt(i))) {
				// A space goes before each line but the first: "Do you really" and "want to quit?"
				// give "Do you really want to quit?".
				for (const std::string& line : body->Lines())
					text += (text.empty() ? "" : " ") + line;
			}
		}
		return text;
	}
	// The mean colour of the icon's square, which differs from one alert type to another.
	rgb_color IconColour()
	{
		int32 sums[3] = {};
		for (float y = 12; y < 44; y++) {
			for (float x = 26; x < 58; x++) {
				rgb_color pixel = TestDriver::PixelAt(alert, BPoint(x, y));
				sums[0] += pixel.red;
				sums[1] += pixel.green;
				sums[2] += pixel.blue;
			}
		}
		// The square is 32 by 32, from x 26 to 57 and y 12 to 43, hence 1024 pixels. Changing the
		// loop bounds means changing this divisor.
		return make_color(sums[0] / 1024, sums[1] / 1024, sums[2] / 1024);
	}
	BAlert* alert = nullptr;

private:
	// A future from std::async waits for its thread when destroyed, so a box must be answered
	// before its OpenBox goes out of scope.
	std::future<int32> fResult;
};

const std::vector<BoxCase>& AllBoxes()
{
	// Static, so that pointers and references to its rows stay valid for as long as the tests run.
	static const std::vector<BoxCase> cases = {
	    {"OKBox",
	     [] { return zentil::OKBox("The result is 42.000"); },
	     "The result is 42.000",
	     {"OK"},
	     0,
	     false,
	     B_INFO_ALERT},
	    {"YesNoBox",
	     [] { return zentil::YesNoBox("Do you really want to quit?"); },
	     "Do you really want to quit?",
	     {"Yes", "No"},
	     0,
	     false,
	     B_WARNING_ALERT},
	    {"YesNoCancelBox",
	     [] { return zentil::YesNoCancelBox("Save the matrix first?"); },
	     "Save the matrix first?",
	     {"Cancel", "No", "Yes"},
	     2,
	     true,
	     B_WARNING_ALERT},
	    {"ErrorBox",
	     [] { return zentil::ErrorBox("The disk is full."); },
	     "The disk is full.",
	     {"I am warned"},
	     0,
	     false,
	     B_STOP_ALERT},
	    {"SelectFrom2Box",
	     [] { return zentil::CBox2("Major axis", "Minor axis"); },
	     "Select one of these options!",
	     {"Major axis", "Minor axis"},
	     0,
	     false,
	     B_IDEA_ALERT},
	    {"SelectFrom3Box",
	     [] { return zentil::CBox3("Rows", "Columns", "Both"); },
	     "Select one of these options!",
	     {"Rows", "Columns", "Both"},
	     0,
	     false,
	     B_IDEA_ALERT},
	};
	return cases;
}

TEST_F(Boxes, EachBoxShowsItsButtonsInOrderAndEnterPressesItsOwnButton)
{
	const char enter[] = {B_ENTER, 0};
	// Filled in the order of AllBoxes, so icons[i] belongs to row i in the comparison after the
	// loop.
	std::vector<rgb_color> icons;
	for (const BoxCase& box : AllBoxes()) {
		SCOPED_TRACE(box.title);
		OpenBox open(box.open, box.title);
		ASSERT_NE(open.alert, nullptr);
		EXPECT_EQ(open.ShownText(), box.text);
		ASSERT_EQ(open.alert->CountButtons(), static_cast<int32>(box.buttons.size()));
		for (size_t i = 0; i < box.buttons.size(); i++)
			EXPECT_STREQ(open.alert->ButtonAt(static_cast<int32>(i))->Label(),
			             box.buttons[i].c_str());
		if (box.buttons.size() == 3) {
			float firstGap =
			    open.alert->ButtonAt(1)->Frame().left - open.alert->ButtonAt(0)->Frame().right;
			float secondGap =
			    open.alert->ButtonAt(2)->Frame().left - open.alert->ButtonAt(1)->Frame().right;
			if (box.offsetSpacing)
				EXPECT_GT(firstGap, secondGap);
			else
				EXPECT_FLOAT_EQ(firstGap, secondGap);
		}
		EXPECT_EQ(open.alert->Shortcut(box.enterAnswer), B_ENTER);
		Screenshot(open.alert, std::string("box-") + box.title);
		// The icon has to be read before Enter is typed, because the answer takes the window away.
		icons.push_back(open.IconColour());
		ASSERT_TRUE(TestDriver::TypeKey(enter));
		EXPECT_EQ(open.Answer(), box.enterAnswer);
		ASSERT_TRUE(
		    kivrel_test::WaitUntil([&] { return TestDriver::FindWindow(box.title) == nullptr; }));
	}
	// Boxes of one alert type show the same icon, boxes of different types different ones.
	const std::vector<BoxCase>& boxes = AllBoxes();
	// Six boxes make 15 pairs. Only the two warning boxes and the two idea boxes share a type, so
	// 2 pairs must match and 13 must differ.
	for (size_t i = 0; i < boxes.size(); i++) {
		for (size_t j = i + 1; j < boxes.size(); j++)
			EXPECT_EQ(SameColor(icons[i], icons[j]), boxes[i].type == boxes[j].type)
			    << boxes[i].title << " " << boxes[j].title;
	}
}

TEST_F(Boxes, AClickAnswersWithTheIndexOfTheButtonPressed)
{
	for (const BoxCase& box : AllBoxes()) {
		for (int32 index = 0; index < static_cast<int32>(box.buttons.size()); index++) {
			SCOPED_TRACE(std::string(box.title) + " button " + box.buttons[index]);
			OpenBox open(box.open, box.title);
			ASSERT_NE(open.alert, nullptr);
			ASSERT_TRUE(TestDriver::Click(open.ButtonCentre(index)));
			EXPECT_EQ(open.Answer(), index);
			// The next round opens a box with the same title, and windows are found by title, so
			// the old one must be gone first.
			ASSERT_TRUE(kivrel_test::WaitUntil(
			    [&] { return TestDriver::FindWindow(box.title) == nullptr; }));
		}
	}
}

// Esc answers a question "No" or "Cancel", and leaves the Enter key where it was.
TEST_F(Boxes, EscAnswersTheQuestionsNoOrCancel)
{
	const char escape[] = {B_ESCAPE, 0};
	struct Question {
		const char* title;
		int32 escapeAnswer;
	};
	// The answers are indices into each box's own order: 1 is "No" in Yes, No, while 0 is "Cancel"
	// in Cancel, No, Yes.
	for (const Question& question : {Question{"YesNoBox", 1}, Question{"YesNoCancelBox", 0}}) {
		SCOPED_TRACE(question.title);
		const BoxCase* box = nullptr;
		for (const BoxCase& each : AllBoxes()) {
			if (std::string(each.title) == question.title)
				box = &each;
		}
		ASSERT_NE(box, nullptr);
		OpenBox open(box->open, box->title);
		ASSERT_NE(open.alert, nullptr);
		EXPECT_EQ(open.alert->Shortcut(box->enterAnswer), B_ENTER);
		ASSERT_TRUE(TestDriver::TypeKey(escape));
		EXPECT_EQ(open.Answer(), question.escapeAnswer);
		ASSERT_TRUE(
		    kivrel_test::WaitUntil([&] { return TestDriver::FindWindow(box->title) == nullptr; }));
	}
}

TEST_F(Boxes, AFileErrorIsShownInTheErrorBoxWithItsText)
{
	struct Case {
		status_t status;
		std::string text;
	};
	const std::string heading = "File error occured during a write/read operation: ";
	// The second status adds no words of its own, so the heading is expected alone, with its
	// closing space.
	const Case cases[] = {
	    {B_FILE_EXISTS, heading + "File already exists"},
	    {B_DEVICE_FULL, heading},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		// Declared before open because the box's thread reads it by reference: locals are
		// destroyed in reverse order, so it outlives that thread.
		status_t status = c.status;
		OpenBox open(
		    [&status] {
			    zentil::ShowFileError(&status);
			    // The answer is always 0 here, so the check on Answer below shows that the call
			    // came back, not which button was pressed.
			    return int32(0);
		    },
		    "ErrorBox");
		ASSERT_NE(open.alert, nullptr);
		EXPECT_EQ(open.ShownText(), c.text);
		EXPECT_STREQ(open.alert->ButtonAt(0)->Label(), "I am warned");
		if (c.status == B_FILE_EXISTS)
			Screenshot(open.alert, "box-ShowFileError");
		ASSERT_TRUE(TestDriver::Click(open.ButtonCentre(0)));
		EXPECT_EQ(open.Answer(), 0);
		ASSERT_TRUE(
		    kivrel_test::WaitUntil([] { return TestDriver::FindWindow("ErrorBox") == nullptr; }));
	}
}

TEST_F(Boxes, AMissingOptionStillGetsItsButton)
{
	OpenBox open([] { return zentil::CBox3("First", nullptr, "Third"); }, "SelectFrom3Box");
	ASSERT_NE(open.alert, nullptr);
	ASSERT_EQ(open.alert->CountButtons(), 3);
	EXPECT_STREQ(open.alert->ButtonAt(1)->Label(), "");
	// The null label keeps its place as an empty button, so "Third" is still at index 2 and
	// doesn't move up to 1.
	ASSERT_TRUE(TestDriver::Click(open.ButtonCentre(2)));
	EXPECT_EQ(open.Answer(), 2);
}

} // namespace
