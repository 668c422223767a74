#pragma once

#include <cstdio>
#include <string>

// A one-line bar on a terminal, redrawn in place: "name [#####.....]  42 %".
class ProgressBar {
public:
	// Draws nothing unless `stream` is a terminal.
	ProgressBar(std::FILE* stream, std::string name);
	~ProgressBar();
	ProgressBar(const ProgressBar&) = delete;
	ProgressBar& operator=(const ProgressBar&) = delete;

	bool Enabled() const { return enabled_; }
	void Show(double fraction);
	// Removes the bar, leaving the line as it was.
	void Clear();

private:
	std::FILE* stream_;
	std::string name_;
	bool enabled_;
	bool shown_ = false;
	int percent_ = -1;
};
