#pragma once

// What the new-project wizard passes to a load and gets back.

#include <QString>

struct ProjectImportRequest
{
    QString loadReportPath;
    bool writtenByThisProgram = false;
    // The validation after the load: its report (empty when none), the
    // errors it found and how they were dealt with.
    QString validationReportPath;
    int errorsFound = 0;
    int fixedByRemoving = 0;
    int fixedByAdding = 0;
    int fixedSpouseFields = 0;
    int fixedMissingSex = 0;
    int errorsNotFixed = 0;
    bool cancelled = false;
};
