#include "model/gedcom/gedcomopen.h"

#include "model/gedcom/gedcomstepmarks.h"

#include "model/records/plarec.h"
#include "model/tree/recordchunks.h"

int OpenGedcomFile(const QString &path, const GedcomOpenOptions &options, GedcomOpenResult *result,
                   IGedcomProgress *progress)
{
    GedcomOpenResult local;
    GedcomOpenResult &r = result ? *result : local;
    r = GedcomOpenResult();
    // The reads keep their lists of the records for the walk over the facts'
    // coordinates below; they go when the open ends.
    struct ForgetLists
    {
        ~ForgetLists() { RecordChunks::ForgetRecordLists(); }
    } forgetLists;

    GedcomReadOptions read;
    read.keepRecordLists = true;
    read.forImport = options.forImport;
    read.reportFolder = options.reportFolder;
    read.writeReport = options.writeReport;
    bool currentVersion = true;
    read.onHeader = [&](const GedcomReadResult &header, GedcomReadOptions &chosen) {
        if (options.onHeader && !options.onHeader(header))
            return false;
        currentVersion = header.versionClass == 1;
        if (header.versionClass == 4) {
            chosen.foreignFile = true;
            chosen.excludeCustomTags = options.excludeCustomTags && options.excludeCustomTags();
        }
        r.foreignFile = chosen.foreignFile;
        return true;
    };
    int cause = ReadGedcomFile(path, read, &r.read, progress);
    r.refused = r.read.headerRefused;
    const bool loaded = cause == 0 && !r.refused && r.read.status != 4 && r.read.status != 1;
    // A file of another version whose records share ids: read again with
    // every record numbered anew.
    if (loaded && !currentVersion && r.read.duplicateIds) {
        if (options.beforeReread)
            options.beforeReread();
        RecordChunks::ForgetRecordLists();
        GedcomReadOptions again;
        again.keepRecordLists = true;
        again.forImport = options.forImport;
        again.reportFolder = options.reportFolder;
        again.writeReport = options.writeReport;
        again.foreignFile = r.foreignFile;
        again.excludeCustomTags = r.foreignFile && options.excludeCustomTags && options.excludeCustomTags();
        again.duplicateIdMode = true;
        cause = ReadGedcomFile(path, again, &r.read, progress);
        r.reread = true;
    }
    const bool readNow = cause == 0 && !r.refused && r.read.status != 4 && r.read.status != 1;
    const auto stop = [progress] { return progress && progress->IsCancelled(); };
    // A Cancel pressed while the file was read is answered before any
    // question; a Cancel of the question itself stops the open below.
    if (readNow && r.foreignFile && options.askWordSplitRepair && !GedcomWordSplitCandidates().isEmpty() && !stop()) {
        QStringList samples = GedcomWordSplitCandidates();
        samples.sort();
        if (options.askWordSplitRepair(samples) && !stop()) {
            if (options.beforeReread)
                options.beforeReread();
            RecordChunks::ForgetRecordLists();
            GedcomReadOptions repair;
            repair.keepRecordLists = true;
            repair.forImport = options.forImport;
            repair.reportFolder = options.reportFolder;
            repair.writeReport = options.writeReport;
            repair.foreignFile = true;
            repair.excludeCustomTags = options.excludeCustomTags && options.excludeCustomTags();
            repair.duplicateIdMode = r.reread;
            repair.repairWordWrap = true;
            cause = ReadGedcomFile(path, repair, &r.read, progress);
            r.wordWrapRepaired = true;
        }
    }
    // Only a file that gave coordinates under its places is walked for them.
    if (cause == 0 && !r.refused && r.read.status != 4 && r.read.status != 1 && r.read.placeMaps) {
        if (progress)
            progress->SetProgressText(QStringLiteral("Placing the file's coordinates..."));
        r.placesFromCoordinates = MakePlaceRecordsFromFactCoordinates(stop);
        GedcomStepMark("places from coordinates");
    }
    ForgetPlaceCoordinatesLookAhead();
    // A Cancel pressed after the reader's last look (in the walk above, or
    // while the last pass ended) still stops the load: nothing of it is kept.
    if (cause == 0 && !r.refused && r.read.status != 4 && r.read.status != 1 && stop())
        DropCancelledLoad(&r.read);
    return cause;
}
