#pragma once

// The thumbnails page of the multi-record selector for media records: the
// pictures of the available grid's rows, in the grid's order. A double-click
// adds the thumbnail's record to the selection. Registered with the selector
// by InstallSelectorThumbnails (RegisterMediaUi does it), with the media
// viewer beside the selection.

void InstallSelectorThumbnails();
