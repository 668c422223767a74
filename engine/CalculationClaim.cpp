#include "CalculationClaim.h"

#include <KivrelDefs.h>

#include <mutex>

namespace {

// Guards the claim and the two pointers; oneisrunning is written last on taking and releasing,
// so a reader that sees it change sees the pointers that go with it.
std::mutex claimLock;
CalculationClaim* holder = nullptr;

} // namespace

std::unique_ptr<CalculationClaim> CalculationClaim::Take(MatrixControl* grid)
{
	std::lock_guard<std::mutex> guard(claimLock);
	if (holder != nullptr)
		return nullptr;
	std::unique_ptr<CalculationClaim> claim(new CalculationClaim());
	claim->held = true;
	holder = claim.get();
	MasterMatrix = grid;
	theone = nullptr;
	oneisrunning = true;
	return claim;
}

CalculationClaim::~CalculationClaim()
{
	Release();
}

void CalculationClaim::ShowsProgressIn(ShowProgressWin* window, const BMessenger& reach)
{
	std::lock_guard<std::mutex> guard(claimLock);
	if (!held)
		return;
	theone = window;
	progressWindow = reach;
}

BMessenger CalculationClaim::RunningProgressWindow()
{
	std::lock_guard<std::mutex> guard(claimLock);
	return holder != nullptr ? holder->progressWindow : BMessenger();
}

void CalculationClaim::Release()
{
	std::lock_guard<std::mutex> guard(claimLock);
	if (!held)
		return;
	held = false;
	progressWindow = BMessenger();
	holder = nullptr;
	MasterMatrix = nullptr;
	theone = nullptr;
	oneisrunning = false;
}
