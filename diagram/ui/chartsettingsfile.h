#pragma once

// The little settings files of the chart dialogs ("PedigreeChart.qkdata",
// "FanChart.qkdata" in the shared General folder): little-endian, a magic
// number, a counted signature and a version, then the fields. The reader
// checks every count against what is left of the file, so a damaged file
// cannot make it read past its end or allocate at random; a field that is
// not all there ends the reading.

#include <QByteArray>
#include <QString>

class CChartSettingsReader
{
public:
    explicit CChartSettingsReader(QByteArray data) : m_data(std::move(data)) {}
    // The header: magic, signature and a version no newer than maxVersion.
    bool Header(quint32 magic, const char *signature, int maxVersion, int *version);
    bool Int32(qint32 *value);
    // An Int32 brought within low..high; false (the field kept) past the end.
    bool ClampedInt32(int *field, int low, int high);
    bool Byte(bool *value);
    // A count and that many UTF-16 characters (or single-byte ones).
    bool String(QString *value, bool wide);

private:
    bool Need(qint64 n) const { return n >= 0 && m_data.size() - m_pos >= n; }
    QByteArray m_data;
    qint64 m_pos = 0;
};

class CChartSettingsWriter
{
public:
    CChartSettingsWriter(quint32 magic, const char *signature, int version);
    void Int32(qint32 value);
    void Byte(bool value);
    void String(const QString &value);   // UTF-16LE
    const QByteArray &Data() const { return m_data; }

private:
    QByteArray m_data;
};

// The path of a chart settings file in the shared General folder; empty
// when the folder is unknown.
QString ChartSettingsPath(const QString &fileName);
// Reads a whole settings file when it exists and is not absurdly large.
QByteArray ReadChartSettingsFile(const QString &path);
// Writes a settings file anew (its folder made when missing); false on failure.
bool WriteChartSettingsFile(const QString &path, const QByteArray &data);
