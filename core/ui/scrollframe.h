#pragma once

// Keeps the frame of a list or text box whole at a fractional display scale
// (150%): there the viewport, rounded out to whole device pixels, paints over
// the frame's bottom and right lines when those fall on an even logical
// coordinate. With it, the box fills its inside with the viewport's own
// background under a viewport that no longer fills itself, and the frame is
// drawn after. Nothing changes at whole scales.

class QAbstractScrollArea;

void UiKeepScrollAreaFrame(QAbstractScrollArea *area);
