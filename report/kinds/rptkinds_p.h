#pragma once

// The report kind classes; the factory knows them only through
// RegisterStandardReportKinds. UI thread only.

#include "report/kinds/rptkind.h"

class CFamRec;
class CIndRec;

// Individual summary (type 0): items, events, spouse families, notes.
class CNewReportIndSum : public CRptKindReport
{
public:
    CNewReportIndSum(int typeIndex, const QString &name, int location, void *owner);
    QString DisplayName() const override;
    bool WriteEntry(CNewRptEntry &entry) override;

private:
    void WriteEventsSection(CRptSection &root, CIndRec *subject);
    void WriteFamilySections(CRptSection &root, CIndRec *subject, bool withheld);
    void WriteNoteSections(CRptSection &root, CIndRec *subject);
};

// Family group (type 1): the couple and children, a section per member, notes.
class CNewReportFamGrp : public CRptKindReport
{
public:
    CNewReportFamGrp(int typeIndex, const QString &name, int location, void *owner);
    QString DisplayName() const override;
    bool WriteEntry(CNewRptEntry &entry) override;

private:
    // Member roles: 0 husband, 1 wife, 2 child, 3 partner.
    void WriteMemberSection(CRptSection &root, CIndRec *member, int role, int childNumber);
    void WriteNoteSections(CRptSection &root, CFamRec *family, CIndRec *p1, CIndRec *p2);
};

// Ancestor outline (type 4).
class CNewReportAncs : public CRptKindReport
{
public:
    CNewReportAncs(int typeIndex, const QString &name, int location, void *owner);
    QString DisplayName() const override;
    bool WriteEntry(CNewRptEntry &entry) override;

private:
    void WriteBlock(QString &out, CRptSection &section, CIndRec *person, int depth, int generations, qint64 number,
                    CIndRec *partner, CFamRec *family);
};

// Descendant outline (type 3).
class CNewReportDescs : public CRptKindReport
{
public:
    CNewReportDescs(int typeIndex, const QString &name, int location, void *owner);
    QString DisplayName() const override;
    bool WriteEntry(CNewRptEntry &entry) override;

private:
    void WriteBlock(QString &out, CRptSection &section, CIndRec *person, int depth, int generations,
                    QString &number, int freeChars);
};
