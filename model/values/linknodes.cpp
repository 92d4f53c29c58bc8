#include "model/values/linknodes.h"

#include "core/utstring.h"
#include "model/tree/nodefactory.h"
#include "model/values/valueeditor.h"
#include "model/values/valuenode.h"

#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace {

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
    const double v = part.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *out = sign * v;
    return true;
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
    QString t = text.trimmed();
    t.replace(letterApart, QStringLiteral("\\1\\2"));
    const QStringList parts = t.split(split, Qt::SkipEmptyParts);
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

bool CLatLongNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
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
