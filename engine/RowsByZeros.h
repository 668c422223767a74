#pragma once

// The row order a calculation starts from, on a plain row-major n × n matrix: the grid's
// ReorderRowsByZeros without the grid, for programs that calculate with no window.

// Moves the rows with the most zeros (-0 is one, NaN is not) to the top by selection, exactly as
// the grid does, negating *koeffizient at each exchange; returns the number of exchanges.
int ReorderRowsByZeros(float* matrix, int n, float* koeffizient);
