// The data object: lookups by format, aspect and medium kind, independent
// copies for every reader, and the format enumerator's walk.

#include "richtext/edit/qkdataobject.h"

#include <gtest/gtest.h>

namespace {

struct RtfObject
{
    RtfObject()
    {
        format.format = QStringLiteral("Rich Text Format");
        medium.tymed = kTymedHGlobal;
        medium.data = QByteArray("{\\rtf1 x}", 10);   // with its terminating zero
        EXPECT_EQ(CQkDataObject::Create(&format, &medium, 1, &object), kQkOk);
        EXPECT_EQ(object->AddRef(), 1u);
    }
    ~RtfObject()
    {
        if (object)
            object->Release();
    }
    QkFormatEtc format;
    QkStgMedium medium;
    CQkDataObject *object = nullptr;
};

TEST(DataObject, Create_NullOut_InvalidArg)
{
    QkFormatEtc f;
    QkStgMedium m;
    EXPECT_EQ(CQkDataObject::Create(&f, &m, 1, nullptr), kQkInvalidArg);
}

TEST(DataObject, GetData_MatchesFormatAspectAndMedium)
{
    RtfObject o;
    struct Case { const char *name; QString format; quint32 aspect; quint32 tymed; quint32 result; };
    const Case cases[] = {
        {"memory", QStringLiteral("Rich Text Format"), kDvAspectContent, kTymedHGlobal, kQkOk},
        {"any medium that includes memory", QStringLiteral("Rich Text Format"), kDvAspectContent,
         kTymedHGlobal | kTymedIStream, kQkOk},
        {"stream only", QStringLiteral("Rich Text Format"), kDvAspectContent, kTymedIStream, kQkFormatEtc},
        {"other format", QStringLiteral("text/plain"), kDvAspectContent, kTymedHGlobal, kQkFormatEtc},
        {"other aspect", QStringLiteral("Rich Text Format"), 2, kTymedHGlobal, kQkFormatEtc},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QkFormatEtc request;
        request.format = c.format;
        request.aspect = c.aspect;
        request.tymed = c.tymed;
        QkStgMedium got;
        EXPECT_EQ(o.object->GetData(request, &got), c.result);
        EXPECT_EQ(o.object->QueryGetData(request), c.result);
        if (c.result == kQkOk) {
            EXPECT_EQ(got.tymed, kTymedHGlobal);
            EXPECT_EQ(got.data, o.medium.data);
        }
    }
    QkStgMedium here;
    EXPECT_EQ(o.object->GetDataHere(o.format, &here), kQkFormatEtc);
    EXPECT_EQ(o.object->SetData(o.format, o.medium, false), kQkNotImpl);
    EXPECT_EQ(o.object->DAdvise(), kQkAdviseNotSupported);
    QkFormatEtc canonical;
    canonical.targetDevice = "dev";
    EXPECT_EQ(o.object->GetCanonicalFormatEtc(o.format, &canonical), kQkNotImpl);
    EXPECT_TRUE(canonical.targetDevice.isEmpty());
}

// Two reads give two independent copies; the creator's bytes stay as they were.
TEST(DataObject, GetData_IndependentCopies)
{
    RtfObject o;
    QkStgMedium a, b;
    ASSERT_EQ(o.object->GetData(o.format, &a), kQkOk);
    ASSERT_EQ(o.object->GetData(o.format, &b), kQkOk);
    a.data[1] = 'X';
    EXPECT_EQ(b.data, o.medium.data);
    EXPECT_NE(a.data.constData(), o.medium.data.constData());
    o.object->Release();
    o.object = nullptr;
    EXPECT_EQ(o.medium.data, QByteArray("{\\rtf1 x}", 10));
}

// Qt code reads it as mime data.
TEST(DataObject, AsMimeData)
{
    RtfObject o;
    EXPECT_EQ(o.object->formats(), QStringList{QStringLiteral("Rich Text Format")});
    EXPECT_EQ(o.object->data(QStringLiteral("Rich Text Format")), o.medium.data);
    EXPECT_TRUE(o.object->data(QStringLiteral("text/plain")).isEmpty());
}

TEST(DataObject, Enumerator_NextSkipResetClone)
{
    RtfObject o;
    CEnumFormatEtc *e = nullptr;
    EXPECT_EQ(o.object->EnumFormatEtc(kDataDirSet, &e), kQkNotImpl);
    ASSERT_EQ(o.object->EnumFormatEtc(kDataDirGet, &e), kQkOk);
    QkFormatEtc got[2];
    quint32 fetched = 9;
    EXPECT_EQ(e->Next(0, got, &fetched), kQkInvalidArg);
    EXPECT_EQ(e->Next(2, got, &fetched), kQkFalse);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].format, QStringLiteral("Rich Text Format"));
    EXPECT_EQ(e->Next(1, got, &fetched), kQkFalse);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(e->Reset(), kQkOk);
    EXPECT_EQ(e->Next(1, got, nullptr), kQkOk);
    e->Reset();
    EXPECT_EQ(e->Skip(1), kQkOk);
    CEnumFormatEtc *clone = nullptr;
    ASSERT_EQ(e->Clone(&clone), kQkOk);
    EXPECT_EQ(clone->Next(1, got, &fetched), kQkFalse);   // same position: at the end
    e->Reset();
    EXPECT_EQ(e->Skip(2), kQkFalse);
    clone->Release();
    e->Release();
    QkFormatEtc one;
    EXPECT_EQ(CEnumFormatEtc::Create(0, &one, &e), kQkInvalidArg);
}

} // namespace
