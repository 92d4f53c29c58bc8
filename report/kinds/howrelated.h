#pragma once

// CNewReportHowRelated (type 12): how one individual is related to another.
// One entry: a summary with one line per relationship found ("A is the second
// cousin of B"), then a detail section per path that walks it person by
// person ("A was the son of / B, husband of / C."). Without any path the two
// are joined through the individual that connects them most closely.
//
// The paths come from the relationship search (model/relations/relpathlist.h).
// UI thread only.

#include "model/relations/relpathlist.h"
#include "report/kinds/rptkind.h"

class CIndRec;

class CNewReportHowRelated : public CRptKindReport
{
public:
    CNewReportHowRelated(int typeIndex, const QString &name, int location, void *owner);

    // The two persons of a request (the How Related window): bloodOnly keeps
    // the paths through blood alone; route 0 every path, k > 0 the k-th only.
    void SetPersons(CIndRec *first, CIndRec *second, bool bloodOnly = false, int route = 0);
    // The persons of a request, the route one past its path; without one
    // both persons are cleared and the route is 1.
    void SetSubjectsFromRequest(const CHowRelatedRequest *request);
    // "first,second" record ids (blanks allowed before each; 0 or less: none).
    void SetSubjectsFromText(const QString &text);
    QString GetSubjectText() const override;
    CIndRec *FirstPerson() const { return m_first; }
    CIndRec *SecondPerson() const { return m_second; }
    CIndRec *IntermediatePerson() const { return m_between; }
    const QString &SummaryText() const { return m_summary; }
    const CRelPathList &FirstPaths() const { return m_paths1; }

    QString GetReportName() const override;
    QString EntryTitle(const CNewRptEntry &entry) const override;
    QString DisplayName() const override;
    QString GetTitle() const override;
    void AddAutomaticEntries() override;
    bool WriteEntry(CNewRptEntry &entry) override;
    // The persons are deleted: they, the paths and the route are forgotten.
    void ForgetDeleted();
    // The base's, then ForgetDeleted when a person or a path's person or
    // family is deleted.
    void OnRecordsDeleted() override;
    // The record selector in its two-person mode: the first individual
    // chosen and the next (the same one twice leaves the second empty);
    // every path. False on Cancel, nothing changed.
    bool ChooseSubjects() override;

    // The step lines of one path, as the detail sections write them (escaped
    // markup, one line per step).
    QString PathStepsText(const CHowRelatedPath &path) const;

private:
    QString NameOf(const CIndRec *person) const;
    // The pictures of the people on the path in order (at most "Max Pics
    // Children" each; excluded and withheld people none; the two people of
    // the report only with "Pic Facts"); used: people already done, each
    // person once across the calls.
    void CollectPathPictures(CRptSection &section, const CHowRelatedPath &path, QList<const CIndRec *> *used);
    QString HeadingName(const CIndRec *person) const;

    CRelPathList m_paths1;
    CRelPathList m_paths2;
    // The way back from the first person (the search runs from the second,
    // whose relationships word what the first is to it).
    std::vector<std::unique_ptr<CRelPath>> m_walk1;
    std::vector<std::unique_ptr<CRelPath>> m_walk2;
    QString m_summary;
    CIndRec *m_first = nullptr;     // not owned
    CIndRec *m_second = nullptr;    // not owned
    CIndRec *m_between = nullptr;   // not owned
    int m_depth = 9;
    bool m_bloodOnly = false;
    int m_route = 1;
};

void RegisterHowRelatedReportKind();
