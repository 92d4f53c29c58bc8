#include "media/imageproperties.h"

#include "core/utstring.h"
#include "media/isimage.h"
#include "model/records/objrec.h"
#include "model/values/datenode.h"

#include <QFile>
#include <QRegularExpression>

#include <exiv2/exiv2.hpp>

#include <vector>

namespace {

constexpr int kPropTypeNote = 3085;
constexpr int kPropTypeDate = 3134;

// A text property: bytes holding UTF-16 text (the XP tags; the last two
// bytes, the terminator, are dropped and at least one character must stay),
// or 8-bit text. Trimmed; empty when absent or of another type.
QString PropertyText(const Exiv2::ExifData &exif, const char *key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end())
        return QString();
    const Exiv2::TypeId type = it->typeId();
    const long size = it->size();
    if (size <= 0 || size > 1 << 20)
        return QString();
    std::vector<Exiv2::byte> bytes(size_t(size), 0);
    it->copy(bytes.data(), Exiv2::littleEndian);
    QString text;
    if (type == Exiv2::unsignedByte || type == Exiv2::undefined) {
        if (size < 4)
            return QString();
        const qsizetype units = (size - 2) / 2;
        text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.data()), units);
        const qsizetype nul = text.indexOf(QChar(0));
        if (nul >= 0)
            text.truncate(nul);
    } else if (type == Exiv2::asciiString) {
        text = QString::fromLatin1(reinterpret_cast<const char *>(bytes.data()), qsizetype(size));
        const qsizetype nul = text.indexOf(QChar(0));
        if (nul >= 0)
            text.truncate(nul);
    } else {
        return QString();
    }
    return text.trimmed();
}

QString OneLine(QString text)
{
    UtRemoveLineBreaks(text);
    return text.trimmed();
}

} // namespace

bool ReadImageFileMetadata(const QString &path, CImageFileProperties *out)
{
    *out = CImageFileProperties();
    MediaExiv2Ready();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(path).constData()));
        if (!image.get())
            return false;
        image->readMetadata();
        const Exiv2::ExifData &exif = image->exifData();
        out->title = OneLine(PropertyText(exif, "Exif.Image.XPTitle"));
        if (out->title.isEmpty())
            out->title = OneLine(PropertyText(exif, "Exif.Image.ImageDescription"));
        out->comment = PropertyText(exif, "Exif.Image.XPComment");
        UtNormaliseToLf(out->comment);
        if (out->comment.isEmpty())
            out->comment = OneLine(PropertyText(exif, "Exif.Image.XPSubject"));
        out->keywords = OneLine(PropertyText(exif, "Exif.Image.XPKeywords"));
        const QString taken = PropertyText(exif, "Exif.Photo.DateTimeOriginal");
        // "%d:%d:%d": year, month and day, all three needed.
        static const QRegularExpression ymd(QStringLiteral("^\\s*([+-]?\\d+)\\s*:\\s*([+-]?\\d+)\\s*:\\s*([+-]?\\d+)"));
        const QRegularExpressionMatch m = ymd.match(taken);
        if (m.hasMatch()) {
            out->year = m.captured(1).toInt();
            out->month = m.captured(2).toInt();
            out->day = m.captured(3).toInt();
            out->hasDate = true;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool ApplyImageFileProperties(CObjRec *record, const QString &path)
{
    if (!record || !CObjRec::importImageProperties)
        return false;
    CImageFileProperties props;
    if (!ReadImageFileMetadata(path, &props))
        return false;
    bool changed = false;
    if (!props.title.isEmpty()) {
        record->SetFileTitle(props.title);
        changed = true;
    }
    if (!props.comment.isEmpty()) {
        CDataNode *note = record->FindChild(kPropTypeNote);
        if (!note)
            note = record->AddChildOfType(kPropTypeNote);
        if (note) {
            note->SetTextValue(props.comment);
            changed = true;
        }
    }
    for (const QString &part : props.keywords.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString word = part.trimmed();
        if (!word.isEmpty() && record->AddKeyword(word))
            changed = true;
    }
    // A date the date field cannot hold (no month 13, no day 0) is left out.
    if (props.hasDate && props.year > 0 && props.month >= 1 && props.month <= 12 && props.day >= 1
        && props.day <= 31) {
        CDataNode *field = record->FindChild(kPropTypeDate);
        if (!field)
            field = record->AddChildOfType(kPropTypeDate);
        if (auto *date = dynamic_cast<CDateNode *>(field); date && date->SetSimpleWithUndo(props.day, props.month, props.year))
            changed = true;
    }
    return changed;
}
