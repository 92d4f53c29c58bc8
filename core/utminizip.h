#pragma once

// Thin wrappers for code that drives minizip itself, with the entry-name rules of
// core/utzip.h. Kept apart so that minizip's headers reach only the files that
// call it.

#include "core/utzip.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

// zipOpen on the path (append: APPEND_STATUS_CREATE, _CREATEAFTER or _ADDINZIP);
// null on failure.
zipFile UtZipOpen(const QString &path, int append);
// zipOpenNewFileInZip with the entry name (and comment) as UTF-8 and the UTF-8
// flag set; the other arguments passed through. ZIP_OK on success.
int UtZipOpenNewFileInZip(zipFile file, const QString &entryName, const zip_fileinfo *info,
                          const void *extraLocal, uInt extraLocalSize, const void *extraGlobal,
                          uInt extraGlobalSize, const QString &comment, int method, int level,
                          bool zip64 = false);
// unzOpen on the path; null on failure.
unzFile UtUnzOpen(const QString &path);
// unzGetCurrentFileInfo64 for the current entry, with its name decoded as above.
// UNZ_OK (0) on success.
int UtUnzGetCurrentFileInfo(unzFile file, unz_file_info64 *info, QString *name);
