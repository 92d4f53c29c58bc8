#pragma once

// The picture a person's field stands for in the Focus Window: a picture
// link's media record or an own media field, with the link's frame.

class CDataNode;
class CMediaObject;
struct Rect;

// The field's picture, null when the field is no picture; frame gets the
// field's frame rectangle (empty without one) when there is a picture.
CMediaObject *RsFieldPicture(CDataNode *field, Rect *frame);
