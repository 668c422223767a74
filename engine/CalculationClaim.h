#pragma once

// The process's one running calculation. A claim is the only writer of the process-wide names
// that tell the application about it (oneisrunning, MasterMatrix, theone): it sets them when it is
// taken and clears all three when it is released, so none of them outlives what it names.

#include <Messenger.h>

#include <memory>

class MatrixControl;
class ShowProgressWin;

class CalculationClaim {
public:
	// The claim for a calculation of grid; null while another claim is held.
	static std::unique_ptr<CalculationClaim> Take(MatrixControl* grid);
	~CalculationClaim();

	CalculationClaim(const CalculationClaim&) = delete;
	CalculationClaim& operator=(const CalculationClaim&) = delete;

	// Names the calculation's progress window in theone while the claim is held; `reach` is
	// the messenger that RunningProgressWindow() hands out meanwhile.
	void ShowsProgressIn(ShowProgressWin* window, const BMessenger& reach = BMessenger());
	// Gives the claim back; a second call does nothing.
	void Release();
	// The running calculation's progress window; no target while none runs or shows.
	static BMessenger RunningProgressWindow();

private:
	CalculationClaim() = default;

	bool held = false;
	BMessenger progressWindow;
};
