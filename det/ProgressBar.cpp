#include "ProgressBar.h"

#include <unistd.h>

#include <algorithm>

namespace {

constexpr int kBarWidth = 40;

} // namespace

ProgressBar::ProgressBar(std::FILE* stream, std::string name)
    : stream_(stream), name_(std::move(name)), enabled_(isatty(fileno(stream)) == 1)
{
}

ProgressBar::~ProgressBar()
{
	Clear();
}

void ProgressBar::Show(double fraction)
{
	if (!enabled_)
		return;
	fraction = std::clamp(fraction, 0.0, 1.0);
	int filled = static_cast<int>(fraction * kBarWidth);
	int percent = static_cast<int>(fraction * 100);
	// Only a change is drawn: a terminal log of a long calculation stays short.
	if (shown_ && percent == percent_)
		return;
	percent_ = percent;
	std::string bar(static_cast<size_t>(filled), '#');
	bar.append(static_cast<size_t>(kBarWidth - filled), '.');
	std::fprintf(stream_, "\r%s [%s] %3d %%", name_.c_str(), bar.c_str(), percent);
	std::fflush(stream_);
	shown_ = true;
}

void ProgressBar::Clear()
{
	if (!shown_)
		return;
	// Back to the start of the line and erase it.
	std::fputs("\r\033[K", stream_);
	std::fflush(stream_);
	shown_ = false;
}
