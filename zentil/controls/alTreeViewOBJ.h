#pragma once

// The framework's outline view: a title line and one row per entry of a list of texts. An entry
// is two hidden characters, a run of "*" whose last one gives the depth (counted from 0), and
// the label. Rows are indented by depth and joined by connector lines; the row under the mouse
// is drawn in bold and a clicked row is marked with a blue bar.

#include <Messenger.h>
#include <View.h>

class BList;
class BLooper;
class BScrollBar;
class BString;

// Sent to LooperForMessages when a click selects another row: int32 "index" and "previous". It
// goes through a messenger made from the looper given at construction, so a looper that has quit
// meanwhile is not touched.
const int CONST_TreeSelectionChanged = 1005;

class alTreeViewOBJ : public BView {
public:
	explicit alTreeViewOBJ(BLooper* looper);
	// Row 1 is selected from the start.
	alTreeViewOBJ(BLooper* looper, float x1, float y1, float x2, float y2);
	virtual ~alTreeViewOBJ();

	virtual void AttachedToWindow() override;
	virtual void Draw(BRect updateRect) override;
	virtual void MouseDown(BPoint p) override;
	virtual void MouseMoved(BPoint p, uint32 transit, const BMessage* drag) override;
	// Redraws only the rows the mouse left and entered, and only while the view has the focus.
	virtual void DrawNeccessary();
	// Draws everything at once; the window is locked by the drawing itself.
	void Refresh();

	// The entries, each a BString*; the owner fills the list and owns the strings.
	BList* TreeData;
	BLooper* LooperForMessages;
	BString* TreeName;
	BScrollBar* HorizontalScroll;
	BScrollBar* VerticalScroll;
	int Sel;
	int oldSel;
	int overfloat;
	int oldoverfloat;
	int32 width;
	int32 height;

private:
	struct Entry {
		int depth;
		const char* label;
	};
	// How a pass draws: the full one and the one for the rows under the mouse differ a little.
	struct Style {
		float labelSpace;
		bool sizedLabels;
		bool selectedViewColour;
	};

	static Entry Parse(const BString* text);
	static int RowAt(BPoint p);
	int EndRow(int row, int depth) const;
	void GrowHeight();
	void DrawAll(const Style& style);
	void DrawEntry(int row, const Entry& entry, const Style& style);
	void ReportSelection();

	BMessenger fSelectionTarget;
};
