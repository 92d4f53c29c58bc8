// schemac: compiles the readable schema source (data/schema/schema.txt) into the
// scrambled schema file qk.xr that the program reads at start-up.
//
//   schemac <source> <output> [--plain]
//
// --plain writes the records without scrambling (for looking at them in a hex
// viewer). The source format is described in docs/schema.md. Any error names
// the source line and makes the build fail; nothing is written then.

#include "model/schema/schemascramble.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <cstdio>

namespace {

struct Record {
    int line = 0;
    int depth = 0;
    int recordClass = 0; // 0 definition, 1 group, 2 include
    int typeId = 0;
    QString tag;
    // definitions and includes
    QString flags;
    int minCount = 0;
    int maxCount = 1;
    int split1 = 0;
    int split2 = 0;
    QString label;
    // definitions
    int twin = 0;
    int limit = -1;
    QString className;
    QString value;
    // groups
    int mark = 0;
};

struct Failure {
    int line;
    QString text;
};

[[noreturn]] void Fail(int line, const QString &text)
{
    throw Failure{line, text};
}

// Splits "a b key=\"quoted text\" c" into words; quotes may hold blanks, and a
// doubled quote inside stands for one quote.
QStringList SplitWords(const QString &text, int line)
{
    QStringList words;
    QString cur;
    bool inQuote = false;
    bool have = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuote) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    cur.append(c);
                    ++i;
                } else {
                    inQuote = false;
                }
            } else {
                cur.append(c);
            }
        } else if (c == QLatin1Char('"')) {
            inQuote = true;
            have = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (have)
                words.append(cur);
            cur.clear();
            have = false;
        } else {
            cur.append(c);
            have = true;
        }
    }
    if (inQuote)
        Fail(line, QStringLiteral("unterminated quote"));
    if (have)
        words.append(cur);
    return words;
}

int ToInt(const QString &text, int line, const char *what)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        Fail(line, QStringLiteral("bad %1: '%2'").arg(QLatin1String(what), text));
    return v;
}

void CheckFlags(const QString &flags, int line)
{
    static const QString order = QStringLiteral("!ACEHLRU");
    int next = 0;
    for (QChar c : flags) {
        const int idx = int(order.indexOf(c));
        if (idx < 0)
            Fail(line, QStringLiteral("unknown flag letter '%1'").arg(c));
        if (idx < next)
            Fail(line, QStringLiteral("flag letters must follow the order !ACEHLRU, each once: %1").arg(flags));
        next = idx + 1;
    }
}

void ParseCount(const QString &text, Record &r)
{
    const qsizetype dots = text.indexOf(QLatin1String(".."));
    if (dots < 0)
        Fail(r.line, QStringLiteral("count must be min..max: %1").arg(text));
    r.minCount = ToInt(text.left(dots), r.line, "minimum count");
    const QString max = text.mid(dots + 2);
    r.maxCount = (max == QLatin1String("*")) ? -1 : ToInt(max, r.line, "maximum count");
}

Record ParseLine(const QString &raw, int line)
{
    Record r;
    r.line = line;
    int indent = 0;
    while (indent < raw.size() && raw.at(indent) == QLatin1Char(' '))
        ++indent;
    if (indent < raw.size() && raw.at(indent) == QLatin1Char('\t'))
        Fail(line, QStringLiteral("indent with blanks, not tabs"));
    if (indent % 2 != 0)
        Fail(line, QStringLiteral("indent must be a multiple of two blanks"));
    r.depth = indent / 2;
    const QStringList words = SplitWords(raw.mid(indent), line);
    if (words.size() < 2)
        Fail(line, QStringLiteral("a record needs at least a tag (or keyword) and an id"));

    int i = 0;
    if (words.at(0) == QLatin1String("group")) {
        r.recordClass = 1;
        if (words.size() < 3)
            Fail(line, QStringLiteral("group <id> <tag> [mark]"));
        r.typeId = ToInt(words.at(1), line, "type id");
        r.tag = words.at(2);
        i = 3;
    } else if (words.at(0) == QLatin1String("include")) {
        r.recordClass = 2;
        r.minCount = 1; // neutral: the members' own counts apply
        r.maxCount = 1;
        if (words.size() < 3)
            Fail(line, QStringLiteral("include <id> <tag> [key=value...]"));
        r.typeId = ToInt(words.at(1), line, "type id");
        r.tag = words.at(2);
        i = 3;
    } else {
        r.recordClass = 0;
        if (words.size() < 3)
            Fail(line, QStringLiteral("<tag> <id> <Class> [key=value...]"));
        r.tag = words.at(0);
        r.typeId = ToInt(words.at(1), line, "type id");
        r.className = words.at(2);
        i = 3;
    }
    for (; i < words.size(); ++i) {
        const QString &w = words.at(i);
        if (r.recordClass == 1 && w == QLatin1String("mark")) {
            r.mark = 1;
            continue;
        }
        const qsizetype eq = w.indexOf(QLatin1Char('='));
        if (eq <= 0)
            Fail(line, QStringLiteral("expected key=value, found '%1'").arg(w));
        const QString key = w.left(eq);
        const QString val = w.mid(eq + 1);
        if (r.recordClass == 1)
            Fail(line, QStringLiteral("a group takes no '%1'").arg(key));
        if (key == QLatin1String("flags")) {
            CheckFlags(val, line);
            r.flags = val;
        } else if (key == QLatin1String("count")) {
            ParseCount(val, r);
        } else if (key == QLatin1String("label")) {
            r.label = val;
        } else if (r.recordClass == 2) {
            Fail(line, QStringLiteral("an include takes no '%1'").arg(key));
        } else if (key == QLatin1String("split")) {
            const QStringList parts = val.split(QLatin1Char(','));
            if (parts.size() != 2)
                Fail(line, QStringLiteral("split=a,b"));
            r.split1 = ToInt(parts.at(0), line, "split value");
            r.split2 = ToInt(parts.at(1), line, "split value");
        } else if (key == QLatin1String("limit")) {
            r.limit = ToInt(val, line, "text limit");
        } else if (key == QLatin1String("twin")) {
            r.twin = ToInt(val, line, "twin form");
            if (r.twin != 1 && r.twin != 2)
                Fail(line, QStringLiteral("twin is 1 (pointer) or 2 (inline)"));
        } else if (key == QLatin1String("value")) {
            r.value = val;
        } else {
            Fail(line, QStringLiteral("unknown key '%1'").arg(key));
        }
    }
    if (r.tag.isEmpty())
        Fail(line, QStringLiteral("empty tag"));
    if (r.recordClass == 0 && r.label.isEmpty())
        r.label = r.tag;
    return r;
}

void PutNumber(QByteArray &out, qint32 v)
{
    char buf[4];
    qToLittleEndian<qint32>(v, buf);
    out.append(buf, 4);
}

void PutText(QByteArray &out, const QString &text)
{
    for (QChar c : text) {
        char buf[2];
        qToLittleEndian<quint16>(c.unicode(), buf);
        out.append(buf, 2);
    }
    out.append('\0');
    out.append('\0');
}

QByteArray Compile(const QString &source)
{
    QByteArray out;
    const QStringList lines = source.split(QLatin1Char('\n'));
    int prevDepth = -1;
    for (int n = 0; n < lines.size(); ++n) {
        QString raw = lines.at(n);
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        const QString trimmed = raw.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const Record r = ParseLine(raw, n + 1);
        if (r.depth > prevDepth + 1)
            Fail(r.line, QStringLiteral("indent jumps more than one level"));
        prevDepth = r.depth;

        PutNumber(out, 1);
        PutNumber(out, r.depth);
        PutNumber(out, r.recordClass);
        PutNumber(out, r.typeId);
        PutText(out, r.tag);
        switch (r.recordClass) {
        case 0:
            out.append(char(r.twin));
            PutText(out, r.flags);
            PutNumber(out, r.minCount);
            PutNumber(out, r.maxCount);
            PutNumber(out, r.split1);
            PutNumber(out, r.split2);
            PutText(out, r.label);
            PutNumber(out, r.limit);
            PutText(out, r.className);
            PutText(out, r.value);
            break;
        case 1:
            PutNumber(out, r.mark);
            break;
        case 2:
            PutText(out, r.flags);
            PutNumber(out, r.minCount);
            PutNumber(out, r.maxCount);
            PutText(out, r.label);
            break;
        }
    }
    PutNumber(out, 0);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: schemac <source> <output> [--plain]\n");
        return 2;
    }
    const QString sourcePath = QString::fromLocal8Bit(argv[1]);
    const QString outPath = QString::fromLocal8Bit(argv[2]);
    const bool plain = argc > 3 && QByteArray(argv[3]) == "--plain";

    QFile in(sourcePath);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "schemac: cannot read %s\n", argv[1]);
        return 1;
    }
    QByteArray data;
    try {
        data = Compile(QString::fromUtf8(in.readAll()));
    } catch (const Failure &f) {
        std::fprintf(stderr, "%s:%d: error: %s\n", argv[1], f.line, qPrintable(f.text));
        return 1;
    }
    if (!plain)
        SchemaScramble(data);

    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
        std::fprintf(stderr, "schemac: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
