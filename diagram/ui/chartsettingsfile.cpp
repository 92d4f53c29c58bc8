#include "diagram/ui/chartsettingsfile.h"

#include "ui/uiappsink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>

namespace {
constexpr int kSharedGeneralFolder = 36;
constexpr qint64 kMaxSettingsFile = 4 * 1024 * 1024;
}

bool CChartSettingsReader::Header(quint32 magic, const char *signature, int maxVersion, int *version)
{
    qint32 m = 0, length = 0, v = 0;
    if (!Int32(&m) || quint32(m) != magic || !Int32(&length))
        return false;
    const QByteArray expected(signature);
    if (length != expected.size() || !Need(length) || m_data.mid(m_pos, length) != expected)
        return false;
    m_pos += length;
    if (!Int32(&v) || v < 0 || v > maxVersion)
        return false;
    *version = v;
    return true;
}

bool CChartSettingsReader::Int32(qint32 *value)
{
    if (!Need(4))
        return false;
    *value = qFromLittleEndian<qint32>(m_data.constData() + m_pos);
    m_pos += 4;
    return true;
}

bool CChartSettingsReader::ClampedInt32(int *field, int low, int high)
{
    qint32 v = 0;
    if (!Int32(&v))
        return false;
    *field = std::clamp<qint32>(v, low, high);
    return true;
}

bool CChartSettingsReader::Byte(bool *value)
{
    if (!Need(1))
        return false;
    *value = m_data[m_pos] != 0;
    ++m_pos;
    return true;
}

bool CChartSettingsReader::String(QString *value, bool wide)
{
    qint32 count = 0;
    if (!Int32(&count) || count < 0)
        return false;
    const qint64 bytes = wide ? qint64(count) * 2 : qint64(count);
    if (!Need(bytes))
        return false;
    if (wide) {
        QString s(count, Qt::Uninitialized);
        for (qint32 i = 0; i < count; ++i)
            s[i] = QChar(qFromLittleEndian<quint16>(m_data.constData() + m_pos + 2 * i));
        *value = s;
    } else {
        *value = QString::fromLatin1(m_data.constData() + m_pos, count);
    }
    m_pos += bytes;
    return true;
}

CChartSettingsWriter::CChartSettingsWriter(quint32 magic, const char *signature, int version)
{
    Int32(qint32(magic));
    const QByteArray s(signature);
    Int32(qint32(s.size()));
    m_data += s;
    Int32(version);
}

void CChartSettingsWriter::Int32(qint32 value)
{
    char b[4];
    qToLittleEndian<qint32>(value, b);
    m_data.append(b, 4);
}

void CChartSettingsWriter::Byte(bool value)
{
    m_data.append(char(value ? 1 : 0));
}

void CChartSettingsWriter::String(const QString &value)
{
    Int32(qint32(value.size()));
    for (const QChar c : value) {
        char b[2];
        qToLittleEndian<quint16>(c.unicode(), b);
        m_data.append(b, 2);
    }
}

bool WriteChartSettingsFile(const QString &path, const QByteArray &data)
{
    if (path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size())
        return false;
    return file.commit();
}

QString ChartSettingsPath(const QString &fileName)
{
    const QString folder = GetUiAppSink().AppFolder(kSharedGeneralFolder);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(fileName);
}

QByteArray ReadChartSettingsFile(const QString &path)
{
    if (path.isEmpty())
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSettingsFile)
        return QByteArray();
    return file.readAll();
}
