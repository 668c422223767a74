#pragma once

// The row order a calculation starts from: the rows with the most zeros (-0 is one, NaN is not)
// move to the top by selection. The grid applies the exchanges with its own SwitchRows; programs
// that calculate with no window apply them to a plain row-major n × n matrix.

#include <utility>
#include <vector>

// The exchanges (found, i) of the selection, in the order they are to be made.
std::vector<std::pair<int, int>> RowExchangesByZeros(const float* matrix, int n);

// Makes those exchanges, negating *koeffizient at each; returns the number of exchanges.
int ReorderRowsByZeros(float* matrix, int n, float* koeffizient);
