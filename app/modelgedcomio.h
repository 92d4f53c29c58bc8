#pragma once

// CModelGedcomIo: the document's reader and writer over the record tree's own
// GEDCOM reader (ReadGedcomFile, with its repairs and load report) and writer
// (WriteGedcomFile). The reader's progress goes to the main frame's progress
// bar.

#include "app/gedcomio.h"

class CModelGedcomIo : public IGedcomIo
{
public:
    GedcomIoResult Read(const QString &path, const GedcomIoOptions &options) override;
    bool Write(const QString &path, const QString &realPath, QString *error, bool *exception) override;
};
