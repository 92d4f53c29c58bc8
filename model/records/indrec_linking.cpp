// Creating and removing family structure around an individual (CIndRec):
// new parent and spouse families, new relatives, links to existing
// individuals, moving and deleting family links. Each creating operation is
// one undo step whose kind is the string number of its menu text.

#include "model/records/indrec.h"
#include "model/records/recordhelpers_p.h"

#include "model/tree/datanode.h"
#include "model/records/lifedatesettings.h"
#include "model/records/linking.h"
#include "model/values/namenode.h"
#include "model/tree/undolog.h"
#include "core/uterror.h"

namespace {

enum UndoKind : int {
    kUndoCreateParent = 499,
    kUndoCreateChild = 500,
    kUndoCreateSpouse = 501,
    kUndoLinkParent = 502,
    kUndoLinkChild = 503,
    kUndoLinkSpouse = 504,
    kUndoCreateSpouseFamily = 505,
    kUndoLinkSibling = 506,
    kUndoUnlinkParents = 515,
    kUndoUnlinkSpouse = 516,
    kUndoMoveSpouse = 518,
    kUndoCreateSibling = 520,
    kUndoMoveChild = 522,
};

int AskSex(const QString &caption)
{
    const int sex = GetRecordUiSink().AskSex(caption);
    return (sex == kSexMale || sex == kSexFemale) ? sex : -1;
}

using RecordDetail::DisplayOf;

void SetOut(bool *flag, bool value)
{
    if (flag)
        *flag = value;
}

int Opposite(int sex)
{
    return sex == kSexMale ? kSexFemale : sex == kSexFemale ? kSexMale : kSexUnknown;
}

// Places a new family link just before the reference: the after-family itself
// (before set) or the family that follows it. Nothing moves without an
// after-family or when the link already stands there.
void PlaceNewLink(CIndRec *ind, CDataNode *link, const CFamRec *afterFamily, bool before, bool spouse,
                  const CFamRec *chosen)
{
    if (!link || !afterFamily)
        return;
    const CFamRec *reference = before ? afterFamily
                                      : (spouse ? ind->GetNextSpouseFamily(afterFamily)
                                                : ind->GetNextParentFamily(afterFamily));
    if (reference == chosen)
        return;
    CDataNode *refLink = reference ? (spouse ? ind->FindSpouseFamilyLink(reference)
                                             : ind->FindParentFamilyLink(reference))
                                   : nullptr;
    if (refLink && link->GetNextSibling() == refLink)
        return;
    ind->MoveChildBefore(link, refLink);
}

// Adds a family link of linkType (after the given link, or after the last such
// link when placement asks and none is given) and a new family record, and
// links the two both ways. On failure both halves are aborted.
CFamRec *CreateLinkedFamily(CIndRec *ind, int linkType, CDataNode *after, bool placement, bool commit,
                            bool setOwnerSex, int ownerSex)
{
    if (!after && placement) {
        for (CDataNode *n = ind->FindChild(linkType); n; n = ind->FindChild(linkType, n))
            after = n;
    }
    auto *link = dynamic_cast<CAssocNode *>(ind->AddChildOfType(linkType, false, after));
    CFamRec *family = AsFamRec(FamiliesRoot() ? FamiliesRoot()->AddChild() : nullptr);
    try {
        if (!link || !family)
            throw 0;
        link->LinkBothWays(family, false, setOwnerSex, ownerSex);
    } catch (...) {
        if (family)
            CDataNode::AbortEdit(family);
        if (link)
            CDataNode::AbortEdit(link);
        return nullptr;
    }
    if (commit)
        CDataNode::BroadcastAndCommit();
    return family;
}

} // namespace

// ---------------------------------------------------------------------------
// Low-level creators

CFamRec *CIndRec::CreateParentFamily(const CFamRec *afterFamily, bool placement, bool commit)
{
    return CreateLinkedFamily(this, RecTypeId::Famc, FindParentFamilyLink(afterFamily), placement, commit, false,
                              kSexUnknown);
}

CFamRec *CIndRec::CreateSpouseFamily(int sex, const CFamRec *afterFamily, bool placement, bool commit,
                                     bool *cancelled, bool sameSex)
{
    Q_UNUSED(sameSex);   // the record creation takes no option yet
    SetOut(cancelled, false);
    CUndoStep step(kUndoCreateSpouseFamily);
    int mySex = GetSex();
    const bool setOwnerSex = mySex == kSexUnknown;
    if (mySex == kSexUnknown) {
        mySex = (sex == kSexMale || sex == kSexFemale) ? sex : AskSex(DisplayOf(this));
        if (mySex < 0) {
            SetOut(cancelled, true);
            return nullptr;
        }
    }
    return CreateLinkedFamily(this, RecTypeId::Fams, FindSpouseFamilyLink(afterFamily), placement, commit,
                              setOwnerSex, mySex);
}

void CIndRec::InheritSurname(const CIndRec *other)
{
    CNameNode *source = other ? other->GetPrimaryNameNode() : nullptr;
    const QString surname = source ? source->GetSurnameBuf(120) : QString();
    if (surname.isEmpty())
        return;
    CDataNode *field = FindChild(RecTypeId::Name);
    if (!field)
        field = AddChildOfType(RecTypeId::Name);
    auto *name = dynamic_cast<CNameNode *>(field);
    if (name && name->IsEmpty())
        name->SetText(QLatin1Char('/') + surname);
}

// ---------------------------------------------------------------------------
// New relatives

CIndRec *CIndRec::CreateNewParent(int sex, bool *cancelled, CFamRec **family)
{
    SetOut(cancelled, false);
    CUndoStep step(kUndoCreateParent, 1);
    CFamRec *fam = family ? *family : GetNextParentFamily(nullptr);
    if (fam && fam->GetPartner1() && fam->GetPartner2())
        return nullptr;
    if (sex != kSexMale && sex != kSexFemale) {
        CIndRec *a = fam ? fam->GetPartner1() : nullptr;
        CIndRec *b = fam ? fam->GetPartner2() : nullptr;
        if (!a && !b) {
            sex = AskSex(QStringLiteral("new parent"));
            if (sex < 0) {
                SetOut(cancelled, true);
                return nullptr;
            }
        }
    }
    bool made = false;
    if (!fam) {
        fam = CreateParentFamily(nullptr, true, false);
        if (!fam)
            return nullptr;
        made = true;
    }
    CIndRec *parent = fam->AddNewPartner(sex, cancelled);
    if (!parent) {
        if (made)
            CDataNode::AbortEdit(fam);
        return nullptr;
    }
    if (family)
        *family = fam;
    return parent;
}

CIndRec *CIndRec::CreateNewSpouse(CFamRec **family, int spouseSex, bool *cancelled)
{
    SetOut(cancelled, false);
    CUndoStep step(kUndoCreateSpouse, 1);
    if (GetSex() == kSexUnknown && (spouseSex == kSexMale || spouseSex == kSexFemale))
        SetSex(Opposite(spouseSex), false);
    CFamRec *fam = family ? *family : nullptr;
    bool made = false;
    if (!fam) {
        fam = CreateSpouseFamily(kSexUnknown, nullptr, true, false, cancelled);
        if (!fam)
            return nullptr;
        made = true;
    }
    CIndRec *spouse = nullptr;
    if (GetSex() != kSexUnknown)
        spouse = fam->AddNewPartner(Opposite(GetSex()), cancelled);
    if (!spouse) {
        if (made) {
            CDataNode::AbortEdit(fam);
            if (family)
                *family = nullptr;
        }
        return nullptr;
    }
    if (family)
        *family = fam;
    return spouse;
}

CIndRec *CIndRec::AddChildInSpouseFamily(CFamRec **family, int sex, bool *cancelled)
{
    SetOut(cancelled, false);
    CUndoStep step(kUndoCreateChild, 1);
    CFamRec *fam = family ? *family : nullptr;
    if (!fam) {
        const int own = GetSex() == kSexUnknown ? sex : GetSex();
        fam = CreateSpouseFamily(own, nullptr, true, false, cancelled);
        if (!fam)
            return nullptr;
        if (family)
            *family = fam;
    }
    return fam->AddNewChild(nullptr, true, false);
}

CIndRec *CIndRec::AddChild(CFamRec **family, int sex, bool linkExisting, bool *newFamily, bool *cancelled)
{
    SetOut(newFamily, false);
    SetOut(cancelled, false);
    CFamRec *local = family ? *family : nullptr;
    const bool hadFamily = local != nullptr;
    try {
        CIndRec *child = nullptr;
        if (linkExisting) {
            bool linked = false;
            child = LinkExistingChild(&local, nullptr, true, nullptr, false, &linked, cancelled, true);
            SetOut(newFamily, child && !hadFamily && local && !linked);
        } else {
            child = AddChildInSpouseFamily(&local, sex, cancelled);
            if (child && (sex == kSexMale || sex == kSexFemale))
                child->SetSex(sex, false);
            if (child && local && LifeDateSettings::autoAddSurnames) {
                const CIndRec *source = local->GetPartner1();
                if (!source) {
                    const QList<CIndRec *> kids = local->GetChildren();
                    source = kids.isEmpty() ? nullptr : kids.first();
                }
                if (source && source != child)
                    child->InheritSurname(source);
            }
            SetOut(newFamily, child && !hadFamily && local);
            if (child)
                CDataNode::BroadcastAndCommit();
        }
        if (family)
            *family = local;
        return child;
    } catch (...) {
        return nullptr;
    }
}

CIndRec *CIndRec::AddParent(CFamRec **family, int sex, bool linkExisting, bool *newFamily, bool *cancelled)
{
    SetOut(newFamily, false);
    SetOut(cancelled, false);
    CFamRec *local = family ? *family : nullptr;
    const bool hadFamily = local != nullptr;
    try {
        CIndRec *parent = nullptr;
        bool linked = false;
        if (linkExisting)
            parent = LinkExistingParent(&local, nullptr, true, &linked, cancelled, true, sex);
        else {
            parent = CreateNewParent(sex, cancelled, &local);
            if (parent)
                CDataNode::BroadcastAndCommit();
        }
        SetOut(newFamily, parent && !hadFamily && local && !linked);
        if (family)
            *family = local;
        return parent;
    } catch (...) {
        return nullptr;
    }
}

CIndRec *CIndRec::AddSpouse(CFamRec **family, bool linkExisting, bool *newFamily, bool *cancelled)
{
    SetOut(newFamily, false);
    SetOut(cancelled, false);
    CFamRec *local = family ? *family : nullptr;
    const bool hadFamily = local != nullptr;
    try {
        CIndRec *spouse = nullptr;
        bool linked = false;
        if (linkExisting)
            spouse = LinkExistingSpouse(&local, nullptr, true, &linked, cancelled, true);
        else {
            spouse = CreateNewSpouse(&local, kSexUnknown, cancelled);
            if (spouse)
                CDataNode::BroadcastAndCommit();
        }
        SetOut(newFamily, spouse && !hadFamily && local && !linked);
        if (family)
            *family = local;
        return spouse;
    } catch (...) {
        return nullptr;
    }
}

CIndRec *CIndRec::AddSibling(CFamRec **family, int sex, bool linkExisting, bool *cancelled)
{
    SetOut(cancelled, false);
    try {
        CUndoStep step(linkExisting ? kUndoLinkSibling : kUndoCreateSibling, linkExisting ? 5 : 1);
        CIndRec *picked = nullptr;
        if (linkExisting) {
            picked = GetRecordUiSink().PickIndividual(QStringLiteral("Select Individual to Link as Sibling"), 0, this,
                                                      nullptr);
            if (!picked) {
                SetOut(cancelled, true);
                return nullptr;
            }
        }
        CFamRec *fam = CreateParentFamily(nullptr, true, false);
        if (!fam)
            return nullptr;
        if (family)
            *family = fam;
        // A sibling that cannot be linked leaves no family behind: the new
        // family and this individual's link to it go again.
        const auto dropFamily = [&] {
            for (CDataNode *link = FindChild(RecTypeId::Famc); link; link = FindChild(RecTypeId::Famc, link))
                if (link->GetLinkedRecord() == fam) {
                    CDataNode::AbortEdit(link);
                    break;
                }
            CDataNode::AbortEdit(fam);
            if (family)
                *family = nullptr;
        };
        CIndRec *sibling = nullptr;
        if (picked) {
            if (!fam->AddChildLink(picked)) {
                dropFamily();
                return nullptr;
            }
            sibling = picked;
        } else {
            sibling = AsIndRec(IndividualsRoot()->AddChild());
            if (!sibling || !fam->AddChildLink(sibling)) {
                if (sibling)
                    CDataNode::AbortEdit(sibling);
                dropFamily();
                return nullptr;
            }
            if (sex == kSexMale || sex == kSexFemale)
                sibling->SetSex(sex, false);
            if (LifeDateSettings::autoAddSurnames)
                sibling->InheritSurname(this);
        }
        CDataNode::BroadcastAndCommit();
        return sibling;
    } catch (...) {
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Links to existing individuals

CIndRec *CIndRec::LinkExistingChild(CFamRec **family, const CIndRec *afterChild, bool placement,
                                    const CFamRec *afterFamily, bool before, bool *linkedToExisting,
                                    bool *cancelled, bool commit)
{
    SetOut(linkedToExisting, false);
    SetOut(cancelled, false);
    CUndoStep step(kUndoLinkChild, 5);
    CFamRec *fam = family ? *family : nullptr;
    CIndRec *child =
        GetRecordUiSink().PickIndividual(QStringLiteral("Select Individual to Link as Child"), RecTypeId::Chil, this, fam);
    if (!child) {
        SetOut(cancelled, true);
        return nullptr;
    }
    if (!fam && child->GetNextParentFamily(nullptr)) {
        bool cancel = false;
        int role = 0;
        CFamRec *chosen = GetRecordUiSink().ChooseFamily(1, child->GetParentFamilies(), child, this, &role, &cancel);
        if (cancel) {
            SetOut(cancelled, true);
            return nullptr;
        }
        if (chosen) {
            const int hint = role == RecTypeId::Wife ? kSexFemale : role == RecTypeId::Husb ? kSexMale : GetSex();
            if (!chosen->HasPartner(this) && !chosen->AddSpouseLink(this, hint))
                return nullptr;
            PlaceNewLink(this, FindSpouseFamilyLink(chosen), afterFamily, before, true, chosen);
            if (commit)
                CDataNode::BroadcastAndCommit();
            if (family)
                *family = chosen;
            SetOut(linkedToExisting, true);
            return child;
        }
    }
    bool made = false;
    if (!fam) {
        fam = CreateSpouseFamily(kSexUnknown, afterFamily, placement, false, cancelled);
        if (!fam)
            return nullptr;
        made = true;
    }
    if (!fam->AddChildLink(child, afterChild, true)) {
        if (made)
            CDataNode::AbortEdit(fam);
        return nullptr;
    }
    if (commit)
        CDataNode::BroadcastAndCommit();
    if (family)
        *family = fam;
    return child;
}

CIndRec *CIndRec::LinkExistingParent(CFamRec **family, const CFamRec *afterFamily, bool placement,
                                     bool *linkedToExisting, bool *cancelled, bool commit, int sex)
{
    SetOut(linkedToExisting, false);
    SetOut(cancelled, false);
    CFamRec *fam = family ? *family : nullptr;
    int role = sex;
    if (fam) {
        CIndRec *a = nullptr;
        CIndRec *b = nullptr;
        bool firstHusb = true;
        fam->GetPartners(&a, &b, &firstHusb);
        if (a && b)
            return nullptr;
        if (a && firstHusb)
            role = kSexFemale;
        else if (b)
            role = kSexMale;
    }
    CUndoStep step(kUndoLinkParent, 4);
    CRecordUiSink &ui = GetRecordUiSink();
    QString title = QStringLiteral("Select Individual to Link as Parent");
    int filter = 0;
    if (role == kSexMale) {
        title = QStringLiteral("Select Individual to Link as Father");
        filter = RecTypeId::Husb;
    } else if (role == kSexFemale) {
        title = QStringLiteral("Select Individual to Link as Mother");
        filter = RecTypeId::Wife;
    }
    CIndRec *parent = ui.PickIndividual(title, filter, this, fam);
    if (!parent) {
        SetOut(cancelled, true);
        return nullptr;
    }
    if (!fam && parent->GetNextSpouseFamily(nullptr)) {
        bool cancel = false;
        int chosenRole = 0;
        CFamRec *chosen = ui.ChooseFamily(3, parent->GetSpouseFamilies(), parent, this, &chosenRole, &cancel);
        if (cancel) {
            SetOut(cancelled, true);
            return nullptr;
        }
        if (chosen) {
            if (!chosen->AddChildLink(this))
                return nullptr;
            CDataNode *link = nullptr;
            for (CDataNode *n = FindChild(RecTypeId::Famc); n; n = FindChild(RecTypeId::Famc, n)) {
                if (n->GetLinkedRecord() == chosen)
                    link = n;   // the new link is the last one to it
            }
            PlaceNewLink(this, link, placement ? afterFamily : nullptr, placement, false, chosen);
            if (commit)
                CDataNode::BroadcastAndCommit();
            if (family)
                *family = chosen;
            SetOut(linkedToExisting, true);
            return parent;
        }
    }
    int parentSex = parent->GetSex();
    if (parentSex == kSexUnknown) {
        parentSex = AskSex(DisplayOf(parent));
        if (parentSex < 0) {
            SetOut(cancelled, true);
            return nullptr;
        }
        parent->SetSex(parentSex, false);
    }
    CFamRec *made = nullptr;
    if (!fam) {
        made = fam = CreateParentFamily(afterFamily, placement, false);
        if (!fam)
            return nullptr;
    }
    if (!fam->AddSpouseLink(parent, parentSex)) {
        if (made) {
            CDataNode::AbortEdit(made);
            if (family)
                *family = nullptr;
        }
        return nullptr;
    }
    if (commit)
        CDataNode::BroadcastAndCommit();
    if (family)
        *family = fam;
    return parent;
}

CIndRec *CIndRec::LinkExistingSpouse(CFamRec **family, const CFamRec *afterFamily, bool placement,
                                     bool *linkedToExisting, bool *cancelled, bool commit)
{
    SetOut(linkedToExisting, false);
    SetOut(cancelled, false);
    CUndoStep step(kUndoLinkSpouse, 4);
    CRecordUiSink &ui = GetRecordUiSink();
    CFamRec *fam = family ? *family : nullptr;
    const int mySex = GetSex();
    const int filter = mySex == kSexMale ? RecTypeId::Wife : mySex == kSexFemale ? RecTypeId::Husb : 0;
    CIndRec *spouse = ui.PickIndividual(QStringLiteral("Select Individual to Link as Spouse"), filter, this, fam);
    if (!spouse) {
        SetOut(cancelled, true);
        return nullptr;
    }
    const int spouseSex = spouse->GetSex();
    if (!fam && mySex != spouseSex) {
        QList<CFamRec *> candidates;
        for (CFamRec *f : spouse->GetSpouseFamilies()) {
            CIndRec *a = nullptr;
            CIndRec *b = nullptr;
            f->GetPartners(&a, &b);
            if (mySex == kSexMale ? (b == spouse && !a)
                : mySex == kSexFemale ? (a == spouse && !b)
                                      : f->CountPartners() < 2)
                candidates.append(f);
        }
        if (!candidates.isEmpty()) {
            bool cancel = false;
            int role = 0;
            CFamRec *chosen = ui.ChooseFamily(4, candidates, spouse, this, &role, &cancel);
            if (cancel) {
                SetOut(cancelled, true);
                return nullptr;
            }
            if (chosen) {
                const bool hadFamilies = GetNextSpouseFamily(nullptr) != nullptr;
                if (GetSex() == kSexUnknown)
                    SetSexOpposite(spouse);
                if (!chosen->AddSpouseLink(this, GetSex()))
                    return nullptr;
                if (hadFamilies)
                    PlaceNewLink(this, FindSpouseFamilyLink(chosen), placement ? afterFamily : nullptr, placement,
                                 true, chosen);
                if (commit)
                    CDataNode::BroadcastAndCommit();
                if (family)
                    *family = chosen;
                SetOut(linkedToExisting, true);
                return spouse;
            }
        }
    }
    if (mySex == kSexUnknown) {
        if (spouse->GetSex() == kSexUnknown) {
            const int s = AskSex(DisplayOf(spouse));
            if (s < 0) {
                SetOut(cancelled, true);
                return nullptr;
            }
            spouse->SetSex(s, false);
        }
        SetSexOpposite(spouse);
    } else if (spouse->GetSex() == kSexUnknown) {
        spouse->SetSexOpposite(this);
    }
    CFamRec *made = nullptr;
    if (!fam) {
        made = fam = CreateSpouseFamily(GetSex(), afterFamily, placement, false, cancelled,
                                        GetSex() == spouse->GetSex());
        if (!fam)
            return nullptr;
    }
    if (!fam->AddSpouseLink(spouse, spouse->GetSex())) {
        if (made) {
            CDataNode::AbortEdit(made);
            if (family)
                *family = nullptr;
        }
        return nullptr;
    }
    if (commit)
        CDataNode::BroadcastAndCommit();
    if (family)
        *family = fam;
    return spouse;
}

// ---------------------------------------------------------------------------
// Moving and removing links

bool CIndRec::MoveFamilyLink(const CFamRec *family, const CFamRec *reference, bool spouseLinks, bool before)
{
    CUndoStep step(spouseLinks ? kUndoMoveSpouse : kUndoMoveChild);
    CDataNode *link = spouseLinks ? FindSpouseFamilyLink(family) : FindParentFamilyLink(family);
    if (!link)
        return false;
    CDataNode *refLink = spouseLinks ? FindSpouseFamilyLink(reference) : FindParentFamilyLink(reference);
    if (refLink == link)
        return false;
    return before ? MoveChildBefore(link, refLink) : MoveChildAfter(link, refLink);
}

bool CIndRec::UnlinkFromFamily(CFamRec *family, bool spouseLink, bool commit)
{
    CDataNode *link = spouseLink ? FindSpouseFamilyLink(family) : FindParentFamilyLink(family);
    if (!link)
        return false;
    CUndoStep step(spouseLink ? kUndoUnlinkSpouse : kUndoUnlinkParents);
    const bool done = CRecordNode::DeleteChild(link);
    // A family left of no use goes too (CFamRec::DeleteIfUnused).
    if (done)
        family->DeleteIfUnused();
    if (commit)
        CDataNode::BroadcastAndCommit();
    return done;
}

namespace {

bool UnlinkAsked(CIndRec *ind, bool spouse)
{
    CRecordUiSink &ui = GetRecordUiSink();
    try {
        const QList<CFamRec *> families = spouse ? ind->GetSpouseFamilies() : ind->GetParentFamilies();
        if (families.isEmpty()) {
            const QString text = spouse
                ? QStringLiteral("The selected individual, %1, does not have a spouse to unlink from.")
                : QStringLiteral("The selected individual, %1, does not have a parent family to unlink from.");
            ui.ShowMessage(text.arg(DisplayOf(ind)), false);
            return false;
        }
        CFamRec *chosen = ui.PickFamily(spouse ? QStringLiteral("Select spouse family to unlink from")
                                               : QStringLiteral("Select parent family to unlink from"),
                                        families);
        return chosen && ind->UnlinkFromFamily(chosen, spouse, true);
    } catch (...) {
        ui.ShowMessage(UtProblemText(), false);
        return false;
    }
}

} // namespace

bool CIndRec::UnlinkFromParentFamily()
{
    return UnlinkAsked(this, false);
}

bool CIndRec::UnlinkFromSpouseFamily()
{
    return UnlinkAsked(this, true);
}
