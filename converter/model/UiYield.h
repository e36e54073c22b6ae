#pragma once

namespace converter {

// Lets the message loop run during a long operation of the model (saving, loading), so
// that the user interface stays responsive. Passes are at least a few milliseconds apart:
// a pass per column of a large project would cost more than the work itself.
void yieldToUi();

// The next yieldToUi passes through the loop at once; run when an operation begins.
void restartUiYield();

} // namespace converter
