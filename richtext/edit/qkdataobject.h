#pragma once

// CQkDataObject: a minimal data object over a fixed list of formats and
// media given at creation, with its format enumerator CEnumFormatEtc. The
// Note Window wraps rewritten RTF in one (one format, "Rich Text Format", in
// memory) and pastes it over a text range of its rich edit control
// (CQkRichEditCtrl::PasteDataObject). It is not used for drag and drop or for
// the clipboard.
//
// It is a QMimeData, so Qt code can read it like any clipboard data; on top of
// that it keeps the data object's own protocol: lookups by format, aspect and
// medium kind, result codes instead of exceptions, and a reference count
// (starts at 0; the creator adds the first reference, the last Release
// deletes the object). An object that has a parent or was handed to Qt is not
// released by count. Content is fixed at creation. UI thread only; the
// counts are atomic.

#include <QAtomicInt>
#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <vector>

// Result codes of the data object (the values of the platform's HRESULTs).
enum QkDataResult : quint32 {
    kQkOk = 0,
    kQkFalse = 1,
    kQkNotImpl = 0x80004001,
    kQkNoInterface = 0x80004002,
    kQkOutOfMemory = 0x8007000E,
    kQkInvalidArg = 0x80070057,
    kQkFormatEtc = 0x80040064,          // no entry for the requested format
    kQkAdviseNotSupported = 0x80040003,
};

// Medium kinds (bits) and the aspect the program uses.
enum : quint32 {
    kTymedNull = 0,
    kTymedHGlobal = 1,
    kTymedFile = 2,
    kTymedIStream = 4,
    kTymedIStorage = 8,
    kDvAspectContent = 1,
    kDataDirGet = 1,
    kDataDirSet = 2,
};

// A format entry: the format's registered name, an optional target device
// block (own copy), aspect, index and medium kinds.
struct QkFormatEtc
{
    QString format;
    QByteArray targetDevice;   // empty: none
    quint32 aspect = kDvAspectContent;
    int index = -1;
    quint32 tymed = kTymedHGlobal;
};

// A medium: its kind and, for memory, the bytes.
struct QkStgMedium
{
    quint32 tymed = kTymedNull;
    QByteArray data;
};

class CEnumFormatEtc
{
public:
    // kQkInvalidArg for count 0 or a null pointer; else kQkOk with an
    // enumerator at position 0 holding one reference.
    static quint32 Create(int count, const QkFormatEtc *formats, CEnumFormatEtc **out);

    quint32 AddRef();
    quint32 Release();   // deletes the enumerator at 0
    // Up to n entries from the position on; kQkOk when n were copied, else kQkFalse.
    quint32 Next(quint32 n, QkFormatEtc *entries, quint32 *fetched);
    quint32 Skip(quint32 n);
    quint32 Reset();
    quint32 Clone(CEnumFormatEtc **out);

private:
    CEnumFormatEtc() = default;
    ~CEnumFormatEtc() = default;
    QAtomicInt m_refs{1};
    quint32 m_position = 0;
    std::vector<QkFormatEtc> m_formats;
};

class CQkDataObject : public QMimeData
{
    Q_OBJECT
public:
    // kQkInvalidArg when out is null (or count is negative, or a list is null
    // with a count); else kQkOk with a new object whose count is 0.
    static quint32 Create(const QkFormatEtc *formats, const QkStgMedium *media, int count, CQkDataObject **out);

    quint32 AddRef();
    quint32 Release();   // deletes the object at 0

    // The first entry whose medium kinds meet the request's and whose format
    // and aspect equal it; only memory entries are served, as a new copy that
    // the receiver owns.
    quint32 GetData(const QkFormatEtc &request, QkStgMedium *medium) const;
    quint32 GetDataHere(const QkFormatEtc &request, QkStgMedium *medium) const;
    quint32 QueryGetData(const QkFormatEtc &request) const;
    quint32 GetCanonicalFormatEtc(const QkFormatEtc &in, QkFormatEtc *out) const;
    quint32 SetData(const QkFormatEtc &format, const QkStgMedium &medium, bool release);
    quint32 EnumFormatEtc(quint32 direction, CEnumFormatEtc **out) const;
    quint32 DAdvise();
    quint32 DUnadvise();
    quint32 EnumDAdvise();

    // QMimeData: the formats with memory entries, by name.
    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    CQkDataObject() = default;
    int Find(const QkFormatEtc &request) const;

    QAtomicInt m_refs{0};
    std::vector<QkFormatEtc> m_formats;
    std::vector<QkStgMedium> m_media;
};
