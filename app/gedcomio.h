#pragma once

// IGedcomIo: the document's seam to the GEDCOM reader and writer of the
// record tree. The document's load and save roads call only this interface;
// the application uses CModelGedcomIo (app/modelgedcomio.h), and tests put a
// writer that fails in its place through CQkApp::SetGedcomIo.

#include <QString>
#include <QStringList>

#include <functional>

// Outcome of a read, as the document's load needs it.
struct GedcomIoResult
{
    // 0 when the file was read, else a file error cause (UtFileErrorCause).
    int cause = 0;
    // 0 read completely, 1 not recognised (no records), 2 no trailer record,
    // 3 an error part way (data partly loaded), 4 fatal error (data emptied).
    int status = 0;
    // 1 this program, current version; 2 this program, earlier version;
    // 3 this program, later version; 4 another program.
    int versionClass = 1;
    bool duplicateIds = false;
    bool mediaIssues = false;
    bool cancelled = false;   // the user stopped the load (status 4, data emptied)
    QString reportPath;   // the load report, empty when none was written
    QString errorText;    // for logs and tests
    int recordCount = 0;
    bool foreignFile = false;     // read as another program's file
    bool headerRefused = false;   // onHeader stopped the read (nothing kept)
    bool wordWrapRepaired = false;   // read again with the blanks of cut lines put back
};

struct GedcomIoOptions
{
    bool forImport = false;   // loading for a new-project import
    // Asked once the header is read, before the rest of the file, with the
    // version class (see GedcomIoResult): false stops the read.
    std::function<bool(int versionClass)> onHeader;
    // Before the file is read a second time (duplicate ids in a file of
    // another version): what shows the tree lets go of it.
    std::function<void()> beforeReread;
    // Another program's file whose long texts continue mid-word: asked with
    // samples of the joins ("the-animal"); true reads it again with the
    // blanks put back. Null: not asked.
    std::function<bool(const QStringList &samples)> askWordSplitRepair;
};

class IGedcomIo
{
public:
    virtual ~IGedcomIo() = default;
    // Reads the file into the (already emptied) record tree as the program
    // opens it: one read, the header's version deciding how the rest is read
    // (OpenGedcomFile).
    virtual GedcomIoResult Read(const QString &path, const GedcomIoOptions &options) = 0;
    // Writes the whole tree to path (created or replaced); realPath is the file
    // the data is meant for (the header names it). False with a reason (and
    // *exception set when the writer failed unexpectedly).
    virtual bool Write(const QString &path, const QString &realPath, QString *error, bool *exception) = 0;
    // Forgets what the reader kept of the last file (the document was emptied).
    virtual void Clear() {}
};
