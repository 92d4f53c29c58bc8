#include "model/values/linknodes.h"

#include "core/utstring.h"
#include "model/tree/nodefactory.h"
#include "model/values/valueeditor.h"
#include "model/values/valuenode.h"

#include <QRegularExpression>
#include <QUrl>

#include <charconv>
#include <cmath>

namespace {

// A number of the plain decimal form ("-12.345": a sign, up to nine digits,
// a point and up to seventeen decimals) read without the locale machinery
// of QString::toDouble (thousands of instructions a number; the load reads
// the coordinates of every place): both round to the nearest double, so
// they give the same value. Any other text goes to toDouble.
double DecimalValue(const QString &text, bool *ok)
{
    const qsizetype n = text.size();
    char digits[32];
    bool plain = n > 0 && n < qsizetype(sizeof digits);
    qsizetype i = 0;
    qsizetype whole = 0;
    qsizetype decimals = -1;   // none: no point
    if (plain && text[0] == u'-')
        digits[i++] = '-';
    for (; plain && i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (decimals >= 0)
                ++decimals;
            else
                ++whole;
        } else if (c == u'.' && decimals < 0) {
            decimals = 0;
        } else {
            plain = false;
            break;
        }
        digits[i] = char(c);
    }
    if (plain && whole >= 1 && whole <= 9 && decimals != 0 && decimals <= 17) {
        double v = 0;
        const auto [end, error] = std::from_chars(digits, digits + n, v);
        if (error == std::errc() && end == digits + n) {
            *ok = true;
            return v;
        }
    }
    return text.toDouble(ok);
}

// The common shape of one part of a plain coordinate text, read without a
// string made: an optional hemisphere letter (either case) before or after a
// plain decimal (DecimalValue's form). 1: read (*out set), 0: no coordinate
// (ParseDegreePart would refuse it too), -1: another shape (ParseDegreePart
// decides).
int ReadPlainDegreePart(QStringView part, char16_t positive, char16_t negative, double *out)
{
    const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    double sign = 1;
    if (!part.isEmpty() && (upper(part.front().unicode()) == positive || upper(part.back().unicode()) == positive)) {
        part = upper(part.front().unicode()) == positive ? part.sliced(1) : part.chopped(1);
    } else if (!part.isEmpty() &&
               (upper(part.front().unicode()) == negative || upper(part.back().unicode()) == negative)) {
        part = upper(part.front().unicode()) == negative ? part.sliced(1) : part.chopped(1);
        sign = -1;
    }
    char digits[32];
    const qsizetype n = part.size();
    if (n == 0 || n >= qsizetype(sizeof digits))
        return -1;
    qsizetype i = 0;
    if (part[0] == u'-' || part[0] == u'+') {
        // A hemisphere letter and a sign together ("S-12") mean nothing sure.
        if (sign < 0)
            return 0;
        if (part[0] == u'+')
            return -1;
        digits[i++] = '-';
    }
    qsizetype whole = 0;
    qsizetype decimals = -1;
    for (; i < n; ++i) {
        const char16_t c = part[i].unicode();
        if (c >= u'0' && c <= u'9')
            (decimals >= 0 ? decimals : whole) += 1;
        else if (c == u'.' && decimals < 0)
            decimals = 0;
        else
            return -1;
        digits[i] = char(c);
    }
    if (whole < 1 || whole > 9 || decimals == 0 || decimals > 17)
        return -1;
    double v = 0;
    const auto [end, error] = std::from_chars(digits, digits + n, v);
    if (error != std::errc() || end != digits + n)
        return -1;
    *out = sign * v;
    return 1;
}

// One signed degree value with an optional hemisphere letter before or after.
bool ParseDegreePart(QString part, QChar positive, QChar negative, double *out)
{
    part = part.trimmed().toUpper();
    if (part.isEmpty())
        return false;
    double sign = 1;
    if (part.startsWith(positive) || part.endsWith(positive)) {
        part.remove(positive);
    } else if (part.startsWith(negative) || part.endsWith(negative)) {
        part.remove(negative);
        sign = -1;
    }
    part = part.trimmed();
    // A hemisphere letter and a sign together ("S-12") mean nothing sure.
    if (sign < 0 && (part.startsWith(u'-') || part.startsWith(u'+')))
        return false;
    bool ok = false;
    double v = DecimalValue(part, &ok);
    if (!ok) {
        // Degrees, minutes and seconds: 53°57'43.2", 53°57.72', 53°.
        static const QRegularExpression dms(QStringLiteral(
            "^([+-]?)(\\d+(?:\\.\\d*)?)\\s*\u00B0\\s*(?:(\\d+(?:\\.\\d*)?)\\s*['\u2032]\\s*)?"
            "(?:(\\d+(?:\\.\\d*)?)\\s*(?:\"|''|\u2033))?$"));
        const QRegularExpressionMatch m = dms.match(part);
        if (!m.hasMatch())
            return false;
        const double minutes = m.captured(3).isEmpty() ? 0 : m.captured(3).toDouble();
        const double seconds = m.captured(4).isEmpty() ? 0 : m.captured(4).toDouble();
        // Seconds without minutes, or parts of 60 and more, are no angle.
        if (minutes >= 60 || seconds >= 60 || (m.captured(3).isEmpty() && !m.captured(4).isEmpty()))
            return false;
        v = m.captured(2).toDouble() + minutes / 60 + seconds / 3600;
        if (m.captured(1) == QLatin1String("-"))
            v = -v;
    }
    if (!std::isfinite(v))
        return false;
    *out = sign * v;
    return true;
}

// Coordinates of the plain form: digits, points, signs and hemisphere
// letters, parted by blanks and commas, no letter before a blank ("N51.5 W0.12",
// "51.5, -0.12"): text that CLatLongNode::Parse's rewrites leave as it is.
bool IsPlainCoordinateText(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool letter = c == u'N' || c == u'S' || c == u'E' || c == u'W' || c == u'n' || c == u's' || c == u'e'
                            || c == u'w';
        if (letter) {
            if (i + 1 < text.size() && text[i + 1] == u' ')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u' ' || c == u',')) {
            return false;
        }
    }
    return true;
}

// 53°57'43.2": whole degrees and minutes, seconds with up to three decimals.
QString AngleText(double value)
{
    // In thousandths of a second, so that rounding carries into the minutes.
    const qint64 total = qRound64(std::fabs(value) * 3600000.0);
    const qint64 degrees = total / 3600000;
    const qint64 minutes = total / 60000 % 60;
    const qint64 millis = total % 60000;
    QString seconds = QString::number(millis / 1000);
    if (millis % 1000) {
        QString fraction = QStringLiteral("%1").arg(millis % 1000, 3, 10, QLatin1Char('0'));
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
        seconds += u'.' + fraction;
    }
    return QStringLiteral("%1\u00B0%2'%3\"").arg(degrees).arg(minutes).arg(seconds);
}

// Saves a one-line editor's text through tidy into a plain text node: one
// edit, nothing when the text is the same.
bool SaveOneLine(CPlainTextNode *node, CDataCtl *control, bool toNode, bool commit, QString (*tidy)(const QString &))
{
    bool done = false;
    CValueEditor *editor = ValueNode::EditorToSave(control, toNode, node->GetValue(), done, true);
    if (done)
        return editor != nullptr;
    try {
        QString text = editor->GetText();
        UtRemoveLineBreaks(text);
        text = tidy(text);
        if (text == node->GetValue())
            return true;
        CValueEdit bracket;
        node->SetText(text);
        // The editor shows the stored form before the commit reloads it.
        if (text != editor->GetText())
            editor->SetText(text);
        CValueEdit::FinishEditorSave(node, editor, commit, true);
        return true;
    } catch (...) {
        return false;
    }
}

QString TrimmedUrlText(const QString &text)
{
    return text.trimmed();
}

} // namespace

// ---------------------------------------------------------------------------
// CLatLongNode

bool CLatLongNode::Parse(const QString &text, double *latitude, double *longitude)
{
    static const QRegularExpression split(QStringLiteral("\\s*,\\s*|\\s+"));
    // "N 53.9" keeps its letter with its number.
    static const QRegularExpression letterApart(QStringLiteral("(^|[\\s,])([NSEWnsew])\\s+"));
    // "53° 57' 43\"" keeps its parts together.
    static const QRegularExpression angleApart(QStringLiteral(
        "(\u00B0)\\s+(?=[\\d.]+\\s*['\u2032])|(['\u2032])\\s+(?=[\\d.]+\\s*(?:\"|''|\u2033))"));
    // "43.2\" N," keeps its letter too (before a comma or at the end).
    static const QRegularExpression letterAfterAngle(
        QStringLiteral("([\u00B0'\u2032\"\u2033])\\s+([NSEWnsew])(?=\\s*(?:,|$))"));
    const QStringView trimmed = QStringView(text).trimmed();
    if (IsPlainCoordinateText(trimmed)) {
        // The common case (a file's coordinates, read at a load by the
        // hundred thousand): two parts of the common shape, read in place.
        QStringView pieces[2];
        int count = 0;
        for (const QStringView part : trimmed.tokenize(u' ', Qt::SkipEmptyParts))
            for (const QStringView piece : part.tokenize(u',', Qt::SkipEmptyParts)) {
                if (count < 2)
                    pieces[count] = piece;
                ++count;
            }
        if (count != 2)
            return false;
        double lat = 0;
        double lon = 0;
        const int latRead = ReadPlainDegreePart(pieces[0], u'N', u'S', &lat);
        const int lonRead = latRead == 1 ? ReadPlainDegreePart(pieces[1], u'E', u'W', &lon) : -1;
        if (latRead == 0 || lonRead == 0)
            return false;
        if (latRead == 1 && lonRead == 1) {
            if (!(std::fabs(lat) <= 90) || !(std::fabs(lon) <= 180))
                return false;
            if (latitude)
                *latitude = lat;
            if (longitude)
                *longitude = lon;
            return true;
        }
    }
    QString t = trimmed.toString();
    QStringList parts;
    if (IsPlainCoordinateText(t)) {
        // Nothing for the rewrites below to change, and the parts are the
        // runs between blanks and commas (a file's coordinates, read at a
        // load by the hundred thousand, nearly all have this form).
        for (const QStringView part : QStringView(t).tokenize(u' ', Qt::SkipEmptyParts))
            for (const QStringView piece : part.tokenize(u',', Qt::SkipEmptyParts))
                parts.append(piece.toString());
    } else {
        t.replace(letterAfterAngle, QStringLiteral("\\1\\2"));
        t.replace(letterApart, QStringLiteral("\\1\\2"));
        t.replace(angleApart, QStringLiteral("\\1\\2"));
        parts = t.split(split, Qt::SkipEmptyParts);
    }
    if (parts.size() != 2)
        return false;
    double lat = 0;
    double lon = 0;
    if (!ParseDegreePart(parts[0], u'N', u'S', &lat) || !ParseDegreePart(parts[1], u'E', u'W', &lon))
        return false;
    if (!(std::fabs(lat) <= 90) || !(std::fabs(lon) <= 180))
        return false;
    if (latitude)
        *latitude = lat;
    if (longitude)
        *longitude = lon;
    return true;
}

QString CLatLongNode::Format(double latitude, double longitude)
{
    return QStringLiteral("%1%2 %3%4")
        .arg(QChar(latitude < 0 ? u'S' : u'N'))
        .arg(std::fabs(latitude), 0, 'f', 6)
        .arg(QChar(longitude < 0 ? u'W' : u'E'))
        .arg(std::fabs(longitude), 0, 'f', 6);
}

QString CLatLongNode::Tidy(const QString &text)
{
    double lat = 0;
    double lon = 0;
    if (Parse(text, &lat, &lon))
        return Format(lat, lon);
    return text.trimmed();
}

QString CLatLongNode::FormatDisplay(double latitude, double longitude, int format)
{
    switch (format) {
    case DegreesMinutesSeconds:
        return QStringLiteral("%1%2 %3%4")
            .arg(QString(QChar(latitude < 0 ? u'S' : u'N')), AngleText(latitude),
                 QString(QChar(longitude < 0 ? u'W' : u'E')), AngleText(longitude));
    case Numeric:
        return QStringLiteral("%1, %2").arg(latitude, 0, 'f', 6).arg(longitude, 0, 'f', 6);
    default:
        return Format(latitude, longitude);
    }
}

QString CLatLongNode::DisplayText(const QString &stored)
{
    if (displayFormat < DegreesMinutesSeconds || displayFormat > Numeric)
        return stored;
    double lat = 0;
    double lon = 0;
    return Parse(stored, &lat, &lon) ? FormatDisplay(lat, lon) : stored;
}

QString CLatLongNode::TidyForDisplay(const QString &text)
{
    double lat = 0;
    double lon = 0;
    if (!Parse(text, &lat, &lon))
        return text.trimmed();
    return displayFormat < DegreesMinutesSeconds || displayFormat > Numeric ? Format(lat, lon)
                                                                             : FormatDisplay(lat, lon);
}

int CLatLongNode::GetDisplayText(QString &out, int mode) const
{
    Q_UNUSED(mode);
    out = DisplayText(GetValue());
    return int(out.size());
}

bool CLatLongNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    const QString shown = DisplayText(GetValue());
    bool done = false;
    CValueEditor *editor = ValueNode::EditorToSave(control, toNode, shown, done, true);
    if (done)
        return editor != nullptr;
    QString typed = editor->GetText();
    UtRemoveLineBreaks(typed);
    // What was loaded, untouched: the stored text stays as it is.
    if (typed.trimmed() == shown.trimmed())
        return true;
    return SaveOneLine(this, control, toNode, commit, &CLatLongNode::Tidy);
}

// ---------------------------------------------------------------------------
// CUrlNode

QUrl CUrlNode::OpenableUrl(const QString &text)
{
    const QString a = text.trimmed();
    if (a.isEmpty())
        return QUrl();
    QUrl url;
    if (a.startsWith(u'/'))
        url = QUrl::fromLocalFile(a);
    else
        url = QUrl::fromUserInput(a);
    if (!url.isValid())
        return QUrl();
    const QString scheme = url.scheme().toLower();
    for (const char *ok : {"http", "https", "mailto", "file"})
        if (scheme == QLatin1String(ok))
            return url;
    return QUrl();
}

bool CUrlNode::IsOpenable(const QString &text)
{
    return OpenableUrl(text).isValid();
}

bool CUrlNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    return SaveOneLine(this, control, toNode, commit, &TrimmedUrlText);
}

void RegisterLinkNodeClasses()
{
    RegisterNodeClass<CLatLongNode>(QStringLiteral("CLatLongNode"));
    RegisterNodeClass<CUrlNode>(QStringLiteral("CUrlNode"));
}
