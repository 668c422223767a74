#pragma once

// A rectangle of a window that draws itself and takes input. Views form a tree under the window;
// a child's frame is in its parent's coordinates. Drawing goes straight into the window's
// framebuffer, clipped to the view's visible part (children excluded), the update being painted,
// and the clipping region the view constrains itself to.
//
// Coordinates: a point p of the view is drawn at the view's offset in the window + Origin() + p.
// Mouse points arrive in the view's own coordinates without the Origin() shift; ConvertToScreen
// and ConvertFromScreen include it, so a converted point meets what is drawn under it.
//
// Its parts: View.cpp holds the tree, the hooks, frames and resizing, coordinates, focus, input
// and drags; ViewDrawing.cpp the drawing state and the drawing calls.

#include <memory>
#include <vector>

#include <Font.h>
#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Point.h>
#include <Rect.h>
#include <Region.h>

class BBitmap;
class BCursor;
class BMessage;
class BScrollBar;
class BWindow;
struct ServerCursor;

class BView : public BHandler {
public:
	BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	virtual ~BView();

	// The tree.
	virtual void AddChild(BView* child, BView* before = nullptr);
	virtual bool RemoveChild(BView* child);
	bool RemoveSelf();
	BView* Parent() const { return fParent; }
	BWindow* Window() const { return fWindow; }
	BView* ChildAt(int32 index) const;
	int32 CountChildren() const { return static_cast<int32>(fChildren.size()); }
	BView* NextSibling() const;
	BView* PreviousSibling() const;
	BView* FindView(const char* name) const;

	// Hooks.
	virtual void AttachedToWindow();
	virtual void AllAttached();
	virtual void DetachedFromWindow();
	virtual void AllDetached();
	virtual void Draw(BRect updateRect);
	virtual void DrawAfterChildren(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void KeyUp(const char* bytes, int32 numBytes);
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void Pulse();
	virtual void WindowActivated(bool active);
	virtual void MessageReceived(BMessage* message) override;
	virtual void GetPreferredSize(float* width, float* height);
	virtual void ResizeToPreferred();
	virtual void MakeFocus(bool focus = true);
	virtual void SetFlags(uint32 flags);
	virtual void SetResizingMode(uint32 mode);
	virtual void Show();
	virtual void Hide();

	// Geometry.
	BRect Frame() const { return fFrame; }
	BRect Bounds() const;
	void MoveTo(BPoint where);
	void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
	void MoveBy(float dx, float dy);
	void ResizeTo(float width, float height);
	void ResizeBy(float dx, float dy);
	uint32 Flags() const { return fFlags; }
	uint32 ResizingMode() const { return fResizingMode; }
	bool IsHidden() const;
	bool IsFocus() const;
	// Scrolling moves the view's coordinate system (Bounds() starts at the scroll position);
	// children move with it.
	void ScrollTo(BPoint where);
	void ScrollTo(float x, float y) { ScrollTo(BPoint(x, y)); }
	void ScrollBy(float dx, float dy) { ScrollTo(fScroll + BPoint(dx, dy)); }
	void SetOrigin(BPoint origin);
	void SetOrigin(float x, float y) { SetOrigin(BPoint(x, y)); }
	BPoint Origin() const { return fState.origin; }

	void ConvertToScreen(BPoint* point) const;
	BPoint ConvertToScreen(BPoint point) const;
	void ConvertFromScreen(BPoint* point) const;
	BPoint ConvertFromScreen(BPoint point) const;
	void ConvertToScreen(BRect* rect) const;
	BRect ConvertToScreen(BRect rect) const;
	void ConvertFromScreen(BRect* rect) const;
	BRect ConvertFromScreen(BRect rect) const;
	void ConvertToParent(BPoint* point) const;
	BPoint ConvertToParent(BPoint point) const;
	void ConvertFromParent(BPoint* point) const;
	BPoint ConvertFromParent(BPoint point) const;
	void ConvertToParent(BRect* rect) const;
	BRect ConvertToParent(BRect rect) const;
	void ConvertFromParent(BRect* rect) const;
	BRect ConvertFromParent(BRect rect) const;

	// Drawing state.
	void SetHighColor(rgb_color color) { fState.high = color; }
	void SetHighColor(uint8 r, uint8 g, uint8 b, uint8 a = 255)
	{
		SetHighColor(make_color(r, g, b, a));
	}
	rgb_color HighColor() const { return fState.high; }
	void SetLowColor(rgb_color color) { fState.low = color; }
	void SetLowColor(uint8 r, uint8 g, uint8 b, uint8 a = 255)
	{
		SetLowColor(make_color(r, g, b, a));
	}
	rgb_color LowColor() const { return fState.low; }
	// B_TRANSPARENT_COLOR leaves the background alone when the view is updated.
	void SetViewColor(rgb_color color) { fViewColor = color; }
	void SetViewColor(uint8 r, uint8 g, uint8 b, uint8 a = 255)
	{
		SetViewColor(make_color(r, g, b, a));
	}
	rgb_color ViewColor() const { return fViewColor; }
	void SetDrawingMode(drawing_mode mode) { fState.mode = mode; }
	drawing_mode DrawingMode() const { return fState.mode; }
	void SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc);
	void GetBlendingMode(source_alpha* srcAlpha, alpha_function* alphaFunc) const;
	void SetPenSize(float size) { fState.penSize = size; }
	float PenSize() const { return fState.penSize; }
	void MovePenTo(BPoint point) { fState.pen = point; }
	void MovePenTo(float x, float y) { MovePenTo(BPoint(x, y)); }
	void MovePenBy(float dx, float dy) { fState.pen += BPoint(dx, dy); }
	BPoint PenLocation() const { return fState.pen; }
	void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
	void GetFont(BFont* font) const;
	void SetFontSize(float size);
	float StringWidth(const char* text) const;
	float StringWidth(const char* text, int32 length) const;
	void GetFontHeight(font_height* height) const;
	// The region is in the view's coordinates; null lifts the constraint.
	void ConstrainClippingRegion(BRegion* region);
	void GetClippingRegion(BRegion* region) const;
	void PushState();
	void PopState();

	// Drawing.
	void FillRect(BRect rect, pattern fill = B_SOLID_HIGH);
	void StrokeRect(BRect rect, pattern stroke = B_SOLID_HIGH);
	void StrokeLine(BPoint end, pattern stroke = B_SOLID_HIGH);
	void StrokeLine(BPoint start, BPoint end, pattern stroke = B_SOLID_HIGH);
	void FillEllipse(BRect rect, pattern fill = B_SOLID_HIGH);
	void FillEllipse(BPoint center, float xRadius, float yRadius, pattern fill = B_SOLID_HIGH);
	void StrokeEllipse(BRect rect, pattern stroke = B_SOLID_HIGH);
	void StrokeEllipse(BPoint center, float xRadius, float yRadius, pattern stroke = B_SOLID_HIGH);
	void FillRegion(BRegion* region, pattern fill = B_SOLID_HIGH);
	void InvertRect(BRect rect);
	// Text starts at the pen, on its baseline, and leaves the pen after its last character.
	void DrawString(const char* text, const escapement_delta* delta = nullptr);
	void DrawString(const char* text, BPoint where, const escapement_delta* delta = nullptr);
	void DrawString(const char* text, int32 length, const escapement_delta* delta = nullptr);
	void DrawString(const char* text, int32 length, BPoint where,
	                const escapement_delta* delta = nullptr);
	void DrawBitmap(const BBitmap* bitmap);
	void DrawBitmap(const BBitmap* bitmap, BPoint where);
	void DrawBitmap(const BBitmap* bitmap, BRect destination);
	void DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination);
	void DrawBitmapAsync(const BBitmap* bitmap, BPoint where) { DrawBitmap(bitmap, where); }
	void Invalidate(BRect rect);
	void Invalidate();
	void Sync() const;
	void Flush() const;

	// Input.
	void GetMouse(BPoint* location, uint32* buttons, bool checkMessageQueue = true);
	// Copies the message and drags it with `rect` (view coordinates) as its outline.
	void DragMessage(BMessage* message, BRect rect, BHandler* replyTo = nullptr);
	// Takes the bitmap; its bounds, placed so that `offset` is under the pointer, are the outline.
	void DragMessage(BMessage* message, BBitmap* bitmap, BPoint offset,
	                 BHandler* replyTo = nullptr);
	void SetViewCursor(const BCursor* cursor, bool sync = true);
	BScrollBar* ScrollBar(orientation direction) const;

	// Platform-internal: scroll bars tell their target view about themselves.
	void SetScrollBarFor(orientation direction, BScrollBar* bar);
	// Platform-internal, for the window.
	std::shared_ptr<const ServerCursor> ViewCursorShape() const { return fCursor; }

private:
	friend class BWindow;

	struct State {
		rgb_color high = {0, 0, 0, 255};
		rgb_color low = {255, 255, 255, 255};
		drawing_mode mode = B_OP_COPY;
		source_alpha alphaSource = B_PIXEL_ALPHA;
		alpha_function alphaFunction = B_ALPHA_OVERLAY;
		float penSize = 1;
		BPoint pen;
		BFont font;
		BPoint origin;
		bool constrained = false;
		BRegion clipping; // view coordinates, when constrained
	};

	void AttachTo(BWindow* window);
	void DetachFromWindow();
	void ScrollByWheel(BMessage* message);
	void LayoutChildren(float dx, float dy);
	void FollowParent(float dx, float dy);
	// The offset of this view's (0, 0) in the window, without the origin.
	BPoint OffsetInWindow() const;
	BPoint ToWindow(BPoint point) const { return OffsetInWindow() + fState.origin + point; }
	BRect ToWindow(BRect rect) const;
	// The part of the window this view may draw on: its frame within its parents', minus its
	// children's frames.
	BRegion VisibleRegion() const;
	class FramebufferPainter* PreparePainter();
	void AfterDrawing(BRect windowRect);

	BRect fFrame;
	BPoint fScroll;
	uint32 fResizingMode;
	uint32 fFlags;
	BWindow* fWindow = nullptr;
	BView* fParent = nullptr;
	std::vector<BView*> fChildren;
	int32 fHideLevel = 0;
	rgb_color fViewColor = {255, 255, 255, 255};
	State fState;
	std::vector<State> fSavedStates;
	std::shared_ptr<const ServerCursor> fCursor;
	BScrollBar* fHorizontalBar = nullptr;
	BScrollBar* fVerticalBar = nullptr;
};
