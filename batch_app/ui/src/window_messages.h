// The user messages the program's windows post to themselves, so that what a worker thread
// finds out is shown on the window's own thread.
#pragma once

namespace sheetmill::ui {

inline constexpr int kMessageRebuild = 1034;         // the language changed: build the window again
inline constexpr int kMessageRowAppended = 1074;     // an add thread appended a row
inline constexpr int kMessageRowChanged = 1075;      // the run changed a row's state
inline constexpr int kMessageRunFinished = 1076;     // the run is over
inline constexpr int kMessageAddingControls = 1077;  // an add thread switches the controls
inline constexpr int kMessageAddFinished = 1078;     // an add thread is over

}  // namespace sheetmill::ui
