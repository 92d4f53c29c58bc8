#include "recordlists/ui/nodeimages.h"

#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "ui/uiimages.h"

#include <QGuiApplication>

namespace {

QList<QPixmap> loadStrip(const char *file, int cells)
{
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QList<QPixmap> list;
    for (int i = 0; i < cells; ++i)
        list.append(UiLoadStripCell(QString::fromLatin1(file), i, QSize(16, 16), dpr));
    return list;
}

} // namespace

const QList<QPixmap> &RecordImageList()
{
    static const QList<QPixmap> list = loadStrip("record-kinds.svg", 12);
    return list;
}

const QList<QPixmap> &FieldImageList()
{
    static const QList<QPixmap> list = loadStrip("field-kinds.svg", kNodeImageFlags - 100);
    return list;
}

int GetIndividualRowImage(const CDataNode *node)
{
    const auto *person = dynamic_cast<const CIndRec *>(node);
    if (!person)
        return 0;
    const int sex = person->GetSex();
    return sex == kSexMale ? 1 : sex == kSexFemale ? 2 : 0;
}

int GetNodeImageIndex(const CDataNode *node)
{
    if (!node)
        return 0;
    if (node->IsRecord()) {
        const int kind = static_cast<const CRecordNode *>(node)->GetRecordKind();
        return kind >= 0 && kind < 12 ? 1 + kind : 0;
    }
    const CTypeNode *type = node->GetFieldType();
    if (!type)
        return 0;
    if (node->GetTypeId() == TypeId::Flags)
        return kNodeImageFlags;
    bool individual = false;
    bool event = false;
    if (type->IsFact() && type->GetFactClass(&individual, &event)) {
        if (!individual)
            return kNodeImageFamilyFact;
        return event ? kNodeImageIndividualEvent : kNodeImageIndividualAttribute;
    }
    switch (node->GetTypeId()) {
    case TypeId::NOTE:
        return kNodeImageNote;
    case TypeId::SOUR:
        return kNodeImageCitation;
    case TypeId::OBJE:
        return kNodeImageMedia;
    default:
        break;
    }
    return node->IsLinkType() ? kNodeImageLink : 0;
}
