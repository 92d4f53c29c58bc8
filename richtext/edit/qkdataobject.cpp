#include "richtext/edit/qkdataobject.h"

#include <new>

namespace {

// A copy that shares nothing with the source: the receiver owns its bytes.
QByteArray DeepCopy(const QByteArray &bytes)
{
    return QByteArray(bytes.constData(), bytes.size());
}

QkFormatEtc CopyFormatEtc(const QkFormatEtc &f)
{
    QkFormatEtc copy = f;
    copy.targetDevice = DeepCopy(f.targetDevice);
    return copy;
}

} // namespace

// ---- CEnumFormatEtc ----

quint32 CEnumFormatEtc::Create(int count, const QkFormatEtc *formats, CEnumFormatEtc **out)
{
    if (count <= 0 || !formats || !out)
        return kQkInvalidArg;
    auto *e = new (std::nothrow) CEnumFormatEtc;
    if (!e)
        return kQkOutOfMemory;
    e->m_formats.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        e->m_formats.push_back(CopyFormatEtc(formats[i]));
    *out = e;
    return kQkOk;
}

quint32 CEnumFormatEtc::AddRef()
{
    return quint32(m_refs.fetchAndAddOrdered(1) + 1);
}

quint32 CEnumFormatEtc::Release()
{
    const int left = m_refs.fetchAndAddOrdered(-1) - 1;
    if (left == 0)
        delete this;
    return quint32(qMax(0, left));
}

quint32 CEnumFormatEtc::Next(quint32 n, QkFormatEtc *entries, quint32 *fetched)
{
    if (n == 0 || !entries)
        return kQkInvalidArg;
    quint32 copied = 0;
    while (copied < n && m_position < m_formats.size())
        entries[copied++] = CopyFormatEtc(m_formats[m_position++]);
    if (fetched)
        *fetched = copied;
    return copied == n ? kQkOk : kQkFalse;
}

quint32 CEnumFormatEtc::Skip(quint32 n)
{
    m_position += n;
    return m_position > m_formats.size() ? kQkFalse : kQkOk;
}

quint32 CEnumFormatEtc::Reset()
{
    m_position = 0;
    return kQkOk;
}

quint32 CEnumFormatEtc::Clone(CEnumFormatEtc **out)
{
    if (!out)
        return kQkInvalidArg;
    const quint32 result = Create(int(m_formats.size()), m_formats.data(), out);
    if (result == kQkOk)
        (*out)->m_position = m_position;
    return result;
}

// ---- CQkDataObject ----

quint32 CQkDataObject::Create(const QkFormatEtc *formats, const QkStgMedium *media, int count, CQkDataObject **out)
{
    if (!out || count < 0 || (count > 0 && (!formats || !media)))
        return kQkInvalidArg;
    auto *o = new (std::nothrow) CQkDataObject;
    if (!o)
        return kQkOutOfMemory;
    for (int i = 0; i < count; ++i) {
        o->m_formats.push_back(formats[i]);
        o->m_media.push_back(media[i]);   // shares the creator's bytes; never changes them
    }
    *out = o;
    return kQkOk;
}

quint32 CQkDataObject::AddRef()
{
    return quint32(m_refs.fetchAndAddOrdered(1) + 1);
}

quint32 CQkDataObject::Release()
{
    const int left = m_refs.fetchAndAddOrdered(-1) - 1;
    if (left == 0 && !parent())
        delete this;
    return quint32(qMax(0, left));
}

int CQkDataObject::Find(const QkFormatEtc &request) const
{
    for (size_t i = 0; i < m_formats.size(); ++i) {
        const QkFormatEtc &f = m_formats[i];
        if ((f.tymed & request.tymed) && f.format == request.format && f.aspect == request.aspect)
            return int(i);
    }
    return -1;
}

quint32 CQkDataObject::GetData(const QkFormatEtc &request, QkStgMedium *medium) const
{
    if (!medium)
        return kQkInvalidArg;
    const int i = Find(request);
    if (i < 0)
        return kQkFormatEtc;
    medium->tymed = m_formats[size_t(i)].tymed;
    if (medium->tymed != kTymedHGlobal)
        return kQkFormatEtc;
    medium->data = DeepCopy(m_media[size_t(i)].data);
    return kQkOk;
}

quint32 CQkDataObject::GetDataHere(const QkFormatEtc &, QkStgMedium *) const
{
    return kQkFormatEtc;
}

quint32 CQkDataObject::QueryGetData(const QkFormatEtc &request) const
{
    return Find(request) >= 0 ? kQkOk : kQkFormatEtc;
}

quint32 CQkDataObject::GetCanonicalFormatEtc(const QkFormatEtc &, QkFormatEtc *out) const
{
    if (out)
        out->targetDevice.clear();
    return kQkNotImpl;
}

quint32 CQkDataObject::SetData(const QkFormatEtc &, const QkStgMedium &, bool)
{
    return kQkNotImpl;
}

quint32 CQkDataObject::EnumFormatEtc(quint32 direction, CEnumFormatEtc **out) const
{
    if (direction != kDataDirGet)
        return kQkNotImpl;
    return CEnumFormatEtc::Create(int(m_formats.size()), m_formats.data(), out);
}

quint32 CQkDataObject::DAdvise()
{
    return kQkAdviseNotSupported;
}

quint32 CQkDataObject::DUnadvise()
{
    return kQkAdviseNotSupported;
}

quint32 CQkDataObject::EnumDAdvise()
{
    return kQkAdviseNotSupported;
}

QStringList CQkDataObject::formats() const
{
    QStringList list;
    for (const QkFormatEtc &f : m_formats)
        if ((f.tymed & kTymedHGlobal) && f.aspect == kDvAspectContent && !list.contains(f.format))
            list.append(f.format);
    return list;
}

bool CQkDataObject::hasFormat(const QString &mimeType) const
{
    return formats().contains(mimeType);
}

QVariant CQkDataObject::retrieveData(const QString &mimeType, QMetaType) const
{
    QkFormatEtc request;
    request.format = mimeType;
    QkStgMedium medium;
    if (GetData(request, &medium) != kQkOk)
        return QVariant();
    return medium.data;
}
