#pragma once

// The descriptive properties of a picture file (the ones the file manager
// shows: title, comment, keywords, date taken), read when a picture file is
// added as a new media record, and their copy into that record when the
// preference "Import Image Properties" is on.

#include <QString>

class CObjRec;

struct CImageFileProperties
{
    QString title;      // XP title, else the image description; one line
    QString comment;    // XP comment (line breaks kept as LF), else the XP subject (one line)
    QString keywords;   // XP keywords, one line, separated by ";"
    int year = 0, month = 0, day = 0;
    bool hasDate = false;   // the date taken gave all three numbers
};

// Reads the properties from the file's EXIF block (Windows XP tags, the image
// description and the original date). Every output starts empty; false only
// when the file cannot be read as a picture with metadata.
bool ReadImageFileMetadata(const QString &path, CImageFileProperties *out);

// Copies the properties of the record's new picture file into the record: a
// title replaces the file's title, a comment becomes the record's note
// (created when missing), each ";"-separated keyword is added, and a date
// taken becomes the record's date. Nothing when "Import Image Properties"
// (CObjRec::importImageProperties) is off or the file has none. Returns
// whether anything was written. Callers bracket it in their undo step.
bool ApplyImageFileProperties(CObjRec *record, const QString &path);
