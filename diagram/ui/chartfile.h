#pragma once

// Chart files (".qkc") and diagram-type files (".qkdx"): their headers, the
// program-wide route counter, and saving bytes through a temporary file
// renamed over the target. The window's own parts are in chartfile.cpp and
// diagramfile.cpp (members of CRelTreeView).

#include "diagram/engine/rtrecords.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QStringList>

class CIndRec;
class CUtStdioFile;
class QWidget;

namespace RtChartFile {
inline constexpr quint32 kMagic = 0x009E2D12;
inline constexpr char kSignature[] = "Lindorel Chart";
inline constexpr char kExtension[] = "qkc";
} // namespace RtChartFile

namespace RtDiagramFile {
inline constexpr quint32 kMagic = 0x0451CEAD;
inline constexpr char kSignature[] = "Lindorel Diagram";
inline constexpr char kExtension[] = "qkdx";
// Kind codes: what opening the type builds.
enum : int { kCodeTree = 0, kCodeEveryone = 1, kCodeItemsOnly = 2, kCodeNoRoot = 3, kCodeAllRelativesPlus = 4 };
} // namespace RtDiagramFile

// The version both files are written with (kRtFileVersion, the engine's
// records'); 19 and later are refused.
// Strings are UTF-16 from this version on (8-bit before).
inline constexpr int kRtFileWideFrom = 11;
// Files larger than this are not read into memory.
inline constexpr qint64 kRtFileMaxBytes = qint64(512) * 1024 * 1024;

// The messages of opening and saving.
namespace RtFileText {
inline constexpr char kNotChart[] = "File is not a Lindorel chart.";
inline constexpr char kNewerChart[] = "This Lindorel chart was created by a more recent version of Lindorel and "
                                      "cannot be opened by this version.\n";
inline constexpr char kOtherProject[] =
    "This Lindorel chart was not created using the current project/file.  If you open the chart in the current "
    "context, it may display incorrectly.\n\nProceed anyway?";
inline constexpr char kUnableToDisplayChart[] = "An error has occurred.  Unable to display chart.";
inline constexpr char kUnableToSaveDiagram[] = "An error has occurred.  Unable to save diagram.";
inline constexpr char kUnableToSave[] = "An error has occurred.  Unable to save.";
inline constexpr char kNotDiagram[] = "File is not a Lindorel diagram.";
inline constexpr char kNewerDiagram[] =
    "This diagram was created by a more recent version of Lindorel and cannot be opened by this version";
inline constexpr char kUnableToRead[] = "Unable to open file for reading.";
inline constexpr char kNoProject[] = "This feature is only available within the context of a Lindorel project.";
inline constexpr char kUnableToOpenChart[] = "An error has occurred.  Unable to open chart file.";
} // namespace RtFileText

// The chart header and project fields. 0 read; 1 not a chart (magic or
// signature); 2 a newer version (*version set). A short read throws -1.
struct RtChartHeader
{
    int version = 0;
    QString identity;
    QString projectTitle;
};
int RtReadChartHeader(CUtStdioFile &file, RtChartHeader *out);

// Checks a chart file and reads its first stored text (the identity of the
// file the chart was made from) into *title; false, after telling the user
// why (in a box owned by the parent), when the file is not a chart this
// version can read. Only the header and the text are read.
bool ReadChartTitle(QWidget *parent, const QString &path, QString *title);

// The whole file, or false with the reason (missing, unreadable, too large).
bool RtReadWholeFile(const QString &path, QByteArray *bytes, QString *error);
// Writes the bytes to a temporary file beside the path and renames it over
// the path: on any failure the previous file stays as it was. False with
// the reason in *error.
bool RtSaveBytes(const QString &path, const QByteArray &bytes, QString *error);

// The base names (no extension) of the files with an extension in a folder,
// sorted without regard to case.
QStringList RtListFiles(const QString &folder, const QString &extension);

// The empty person a chart's box shows when its person is gone (one for the
// program, never freed).
CIndRec *RtMissingPersonPlaceholder();

// Route ids: a new one, and the counter kept above an id read from a file.
int RtNextRouteId();
void RtKeepRouteIdAbove(int id);

// The stream the drawn items read and write their records with, on the
// file's device (little-endian).
class RtLayerStream : public QDataStream
{
public:
    explicit RtLayerStream(CUtStdioFile &file);
};

// Sets a flag for a scope (also when an exception leaves).
struct RtFlagGuard
{
    explicit RtFlagGuard(bool &f) : flag(f) { flag = true; }
    ~RtFlagGuard() { flag = false; }
    RtFlagGuard(const RtFlagGuard &) = delete;
    RtFlagGuard &operator=(const RtFlagGuard &) = delete;
    bool &flag;
};
