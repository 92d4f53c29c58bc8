#pragma once

// The pictures of records and fields in record lists: two shared lists of
// 16 x 16 images (record kinds as images 1-100, field kinds as 101-200 of a
// tree box's image values) and a node's image value in them. The pictures
// are SVG strips of the kit's image folder (record-kinds.svg,
// field-kinds.svg), rendered once per device pixel ratio. UI thread only.

#include <QList>
#include <QPixmap>

class CDataNode;

// Field images, numbered from 101.
enum NodeImage : int {
    kNodeImageIndividualEvent = 101,
    kNodeImageIndividualAttribute,
    kNodeImageFamilyFact,
    kNodeImageLink,
    kNodeImageNote,
    kNodeImageCitation,
    kNodeImageMedia,
    kNodeImageFlags,
};

// A record: 1 + its record kind; a fact, link, note, citation, media link or
// the flags field: its field image; 0 (no image) for other fields.
int GetNodeImageIndex(const CDataNode *node);
const QList<QPixmap> &RecordImageList();
// The cell of an individual's 24 x 16 row picture (row-images.svg) by sex: 0
// unknown (and anything that is not an individual), 1 male, 2 female.
int GetIndividualRowImage(const CDataNode *node);
const QList<QPixmap> &FieldImageList();
