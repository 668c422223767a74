#pragma once

// How one calculation reaches its progress window and its looper. The looper and the progress
// window provide this with messengers, so that a post to a window or looper that is gone fails
// without effect; tests provide it directly.

class BMessage;

class CalculationLinks {
public:
	virtual ~CalculationLinks() = default;

	// A first-row column is done (message 67 to the progress window); called on a worker thread.
	virtual void PostProgressStep(BMessage* step) = 0;
	// A worker has published its sum (message 3 to its looper); called on a worker thread.
	virtual void PostAnswer() = 0;
	// Ask the progress window to quit, as its close box would; called at most once.
	virtual void RequestProgressWindowQuit() = 0;
};
