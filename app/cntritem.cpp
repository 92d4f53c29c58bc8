#include "app/cntritem.h"

#include "app/qkapp.h"

#include <QFile>
#include <QtEndian>

namespace {
void putInt(QByteArray &out, qint32 value)
{
    char buf[4];
    qToLittleEndian<qint32>(value, buf);
    out.append(buf, 4);
}
} // namespace

bool CQkCntrItem::SetItemRects(const Rect &position)
{
    m_rect = position;
    if (CQkApp *app = QkApp())
        app->Broadcast(nullptr, BroadcastHint::Refresh, nullptr, true);
    return true;
}

void CQkCntrItem::OnChange()
{
    m_changed = true;
    if (CQkApp *app = QkApp())
        app->Broadcast(nullptr, BroadcastHint::EmbeddedItemChanged,
                       HintPayload<BroadcastHint::EmbeddedItemChanged>(this), m_changed);
}

Rect CQkCntrItem::FitInto(const Rect &into, bool keepHeight) const
{
    const int ew = m_rect.Width();
    const int eh = m_rect.Height();
    if (ew <= 0 || eh <= 0)
        return into;
    const int width = int(qint64(into.Height()) * ew / eh);
    if (width < into.Width() || keepHeight) {
        const int left = into.left + (into.Width() - width) / 2;
        return Rect(left, into.top, left + width, into.bottom);
    }
    const int height = int(qint64(into.Width()) * eh / ew);
    const int top = into.top + (into.Height() - height) / 2;
    return Rect(into.left, top, into.right, top + height);
}

QByteArray CQkCntrItem::Serialize() const
{
    QByteArray out;
    putInt(out, qint32(m_data.size()));
    out.append(m_data);
    putInt(out, m_rect.left);
    putInt(out, m_rect.top);
    putInt(out, m_rect.right);
    putInt(out, m_rect.bottom);
    return out;
}

bool CQkCntrItem::Deserialize(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return false;
    const qint64 length = qFromLittleEndian<qint32>(bytes.constData());
    // The stored length is checked against what is left before anything is taken.
    if (length < 0 || length > bytes.size() - 4 - 16)
        return false;
    const char *p = bytes.constData() + 4 + length;
    Rect rect(qFromLittleEndian<qint32>(p), qFromLittleEndian<qint32>(p + 4),
              qFromLittleEndian<qint32>(p + 8), qFromLittleEndian<qint32>(p + 12));
    m_data = bytes.mid(4, length);
    m_rect = rect;
    return true;
}

bool CQkCntrItem::LoadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return Deserialize(file.readAll());
}

bool CQkCntrItem::SaveToFile(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray bytes = Serialize();
    return file.write(bytes) == bytes.size() && file.flush();
}
