#pragma once

// A calculation's links through messengers: a post to a looper or window that has gone fails
// without effect, and a full queue is waited on only while the calculation has not been stopped.

#include "CalculationLinks.h"

#include <Messenger.h>

#include <atomic>

class BLooper;
class MatrixCalculation;

class MessengerLinks : public CalculationLinks {
public:
	MessengerLinks() = default;

	// Set once, before the looper is told to start the workers.
	void SetTargets(MatrixCalculation* calculation, BLooper* looper, BLooper* progressWindow);

	void PostProgressStep(BMessage* step) override;
	void PostAnswer() override;
	void RequestProgressWindowQuit() override;

private:
	void Send(const BMessenger& target, BMessage* message);

	MatrixCalculation* calculation = nullptr;
	BMessenger looper;
	BMessenger progressWindow;
};
