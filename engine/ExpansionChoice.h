#pragma once

// Which form of the expansion the application's calculations use. KIVREL_EXPANSION=literal in
// the environment chooses the literal first-row expansion, the reference form; anything else,
// or nothing, the fast one. Both give the same value.

bool LiteralExpansionChosen();
