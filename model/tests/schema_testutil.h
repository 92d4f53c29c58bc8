#pragma once

// Helpers for the schema tests: the program's compiled schema, and a writer of
// small unscrambled schemas in the file's record format.

#include "model/datamodel.h"
#include "model/schema/schema.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QtEndian>

namespace SchemaTest {

// Path of the qk.xr that the build compiled from data/schema.
inline QString BuiltSchemaPath()
{
    return QStringLiteral(LINDOREL_BUILD_DATA_DIR "/qk.xr");
}

// The global schema, loaded from the built qk.xr once per test binary.
inline CSchema &GlobalSchema()
{
    CSchema &s = CSchema::Global();
    if (!s.IsLoaded())
        s.LoadFile(BuiltSchemaPath());
    return s;
}

// The program's whole model (record and link classes, sinks, load passes)
// set up on the schema the build compiled.
inline bool InitBuiltDataModel(CDataNodeSink *sink)
{
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", QFileInfo(BuiltSchemaPath()).absolutePath().toLocal8Bit());
    return InitDataModel(sink);
}

// Writes schema records as the loader reads them.
class PlainBuilder
{
public:
    PlainBuilder &Def(int depth, const QString &tag, int id, const QString &cls,
                      const QString &flags = QString(), int min = 0, int max = 1,
                      const QString &value = QString(), int twin = 0)
    {
        return Field(depth, tag, id, cls, tag + QStringLiteral(" label"), flags, min, max, 0, value, twin);
    }
    // A field definition with every part given (split: the line-split
    // numbers).
    PlainBuilder &Field(int depth, const QString &tag, int id, const QString &cls, const QString &label,
                        const QString &flags, int min, int max, int split, const QString &value, int twin)
    {
        Header(depth, 0, id, tag);
        m_data.append(char(twin));
        Text(flags);
        Number(min);
        Number(max);
        Number(split);
        Number(split);
        Text(label);
        Number(-1);
        Text(cls);
        Text(value);
        return *this;
    }
    PlainBuilder &Group(int depth, int id, const QString &tag, int mark = 0)
    {
        Header(depth, 1, id, tag);
        Number(mark);
        return *this;
    }
    PlainBuilder &Include(int depth, int id, const QString &tag, const QString &flags = QString(),
                          int min = 1, int max = 1)
    {
        Header(depth, 2, id, tag);
        Text(flags);
        Number(min);
        Number(max);
        Text(QStringLiteral("include"));
        return *this;
    }
    // Raw record header (for malformed records).
    PlainBuilder &Header(int depth, int recordClass, int id, const QString &tag)
    {
        Number(1);
        Number(depth);
        Number(recordClass);
        Number(id);
        Text(tag);
        return *this;
    }
    QByteArray End() const
    {
        QByteArray d = m_data;
        char buf[4];
        qToLittleEndian<qint32>(0, buf);
        d.append(buf, 4);
        return d;
    }

    void Number(qint32 v)
    {
        char buf[4];
        qToLittleEndian<qint32>(v, buf);
        m_data.append(buf, 4);
    }
    void Text(const QString &t)
    {
        for (QChar c : t) {
            char buf[2];
            qToLittleEndian<quint16>(c.unicode(), buf);
            m_data.append(buf, 2);
        }
        m_data.append('\0');
        m_data.append('\0');
    }

private:
    QByteArray m_data;
};

} // namespace SchemaTest
