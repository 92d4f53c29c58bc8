#pragma once

// CRptKindReport: what the record-based report kinds share on top of
// CNewReport: the running-head text of an entry and the report's title made
// from the kind's display-name template. The markup writers they call are
// CNewReport's (report/engine/rptwriters.cpp).
//
// RegisterStandardReportKinds registers the kinds built here with the report
// factory. UI thread only.

#include "report/engine/newreport.h"

#include <QString>

class CRptKindReport : public CNewReport
{
public:
    CRptKindReport(int typeIndex, const QString &name, int location, void *owner);

    QString EntryTitle(const CNewRptEntry &entry) const override;
    // The report's title: its own when set, else the display-name template
    // expanded for the first subject, else the report's name.
    QString GetTitle() const override;

protected:
    // Unless the subject is withheld: its own pictures (at most "Max Pics
    // Individuals") and its facts' and their places' pictures.
    void CollectSubjectPictures(CRptSection &section, CIndRec *subject);
};

// Registers every report kind built here with the report factory (types 0
// to 12).
void RegisterStandardReportKinds();
