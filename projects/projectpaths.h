#pragma once

// The files of a project on disk: "<folder>/<name>.qk_proj" beside the data
// folder "<folder>/<name>.qk_data" that holds "<name>.ged".

#include <QString>

// The GEDCOM file of a project file; false (out = the path given) when the
// path is no project file.
bool GetProjectGedcomPath(const QString &projectFile, QString &out);
// The project file of a GEDCOM file that lies in a project's data folder;
// false (out empty) when there is none.
bool FindProjectFileForGedcom(const QString &gedcomPath, QString &out);
// Makes the data folder of a new project (with "Media") and "Public"; false
// when the data folder could not be made.
bool CreateProjectDataFolders(const QString &projectFolder, QString &dataFolder);
