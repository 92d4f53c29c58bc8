// Override Box Features: the box features dialog over the selected boxes,
// and the shared feature sets the boxes point to.

#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreecommands.h"

#include "diagram/options/boxfeatures.h"
#include "diagram/ui/boxfeaturesdlg.h"

#include <QApplication>

#include <algorithm>

namespace {

constexpr int kOverrideGroups = kFeatShadow + 1;   // text colour to shadow; icons are the rules'

const CTO_AccentSet *OwnSet(const CRtNode *box)
{
    return box->settings ? box->settings->ownFeatures : nullptr;
}

bool OwnPicture(const CRtNode *box)
{
    return box->settings && box->settings->ownPicture;
}

CRtBoxSettings &Settings(CRtNode *box)
{
    if (!box->settings)
        box->settings = std::make_unique<CRtBoxSettings>();
    return *box->settings;
}

} // namespace

const CTO_AccentSet *CRelTreeBoxCommands::InternOverrideSet(const CTO_AccentSet &set)
{
    for (OverrideSet &o : m_overrideSets)
        if (o.set->Equals(set)) {
            ++o.references;
            return o.set.get();
        }
    OverrideSet o;
    o.references = 1;
    o.set = std::make_unique<CTO_AccentSet>();
    o.set->CopyFrom(&set);
    o.set->Prepare(m_view.m_logicalDpi);
    const CTO_AccentSet *out = o.set.get();
    m_overrideSets.insert(m_overrideSets.begin(), std::move(o));
    return out;
}

void CRelTreeBoxCommands::ReleaseOverrideSet(const CTO_AccentSet *set)
{
    if (!set)
        return;
    auto it = std::find_if(m_overrideSets.begin(), m_overrideSets.end(),
                           [set](const OverrideSet &o) { return o.set.get() == set; });
    if (it == m_overrideSets.end())
        return;
    if (--it->references <= 0)
        m_overrideSets.erase(it);
}

void CRelTreeBoxCommands::FillOverrideDialog(CBoxFeaturesDlg &dlg) const
{
    dlg.m_condSet = nullptr;
    dlg.m_features.Reset();
    dlg.m_features.DisableAll();
    dlg.m_mixed.fill(false);
    if (m_view.m_selBoxes.empty())
        return;
    const CRtNode *first = m_view.m_selBoxes.front();
    const CTO_AccentSet *f1 = OwnSet(first);
    std::array<const CTO_AccentSet *, kOverrideGroups> source{};
    const CRtNode *pictureSource = OwnPicture(first) ? first : nullptr;
    const bool p1 = pictureSource != nullptr;
    for (const CRtNode *box : m_view.m_selBoxes) {
        const CTO_AccentSet *fb = OwnSet(box);
        for (int g = 0; g < kOverrideGroups; ++g) {
            if (!source[size_t(g)] && fb && fb->enabled[size_t(g)])
                source[size_t(g)] = fb;
            if ((f1 && !fb && f1->enabled[size_t(g)]) || (f1 && fb && !f1->SameFeature(*fb, g))
                || (!f1 && fb && fb->enabled[size_t(g)]))
                dlg.m_mixed[size_t(g)] = true;
        }
        const bool pb = OwnPicture(box);
        if (!pb && p1)
            dlg.m_mixed[CBoxFeaturesDlg::kMixPicture] = true;
        if (pb && p1
            && (box->settings->silhouetteIfNone != first->settings->silhouetteIfNone
                || box->settings->picturePreference != first->settings->picturePreference))
            dlg.m_mixed[CBoxFeaturesDlg::kMixPicture] = true;
        if (pb && !p1) {
            dlg.m_mixed[CBoxFeaturesDlg::kMixPicture] = true;
            if (!pictureSource)
                pictureSource = box;
        }
        const bool prevent = box->settings && box->settings->preventLinking;
        const bool prevent1 = first->settings && first->settings->preventLinking;
        if (prevent != prevent1)
            dlg.m_mixed[CBoxFeaturesDlg::kMixPrevent] = true;
    }
    for (int g = 0; g < kOverrideGroups; ++g)
        if (source[size_t(g)])
            dlg.m_features.CopyFeature(*source[size_t(g)], g);
    dlg.m_preventLinking = first->settings && first->settings->preventLinking;
    if (pictureSource) {
        dlg.m_picture = true;
        dlg.m_picturePreference = pictureSource->settings->picturePreference;
        dlg.m_silhouette = pictureSource->settings->silhouetteIfNone;
    } else {
        dlg.m_picture = false;
        dlg.m_picturePreference = m_view.m_opts.pictureIndex;
        dlg.m_silhouette = m_view.m_opts.pictureSilhouette;
    }
}

void CRelTreeBoxCommands::ApplyOverrideDialog(const CBoxFeaturesDlg &dlg)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore
    {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    m_view.m_edited = true;
    for (CRtNode *box : m_view.m_selBoxes) {
        CTO_AccentSet work;
        work.Reset();
        work.DisableAll();
        const CTO_AccentSet *old = OwnSet(box);
        if (old)
            work.CopyFrom(old);
        for (int g = 0; g < kOverrideGroups; ++g)
            if (!dlg.m_mixed[size_t(g)])
                work.CopyFeature(dlg.m_features, g);
        work.enabled[kFeatIcon] = false;
        bool any = false;
        for (int g = 0; g < kOverrideGroups; ++g)
            any = any || work.enabled[size_t(g)];
        if (any) {
            const CTO_AccentSet *shared = InternOverrideSet(work);
            if (!shared)
                break;   // the boxes before keep their new settings
            ReleaseOverrideSet(old);
            Settings(box).ownFeatures = shared;
        } else if (old) {
            ReleaseOverrideSet(old);
            box->settings->ownFeatures = nullptr;
        }
        if (!dlg.m_mixed[CBoxFeaturesDlg::kMixPicture]) {
            if (dlg.m_picture) {
                CRtBoxSettings &s = Settings(box);
                s.ownPicture = true;
                s.picturePreference = dlg.m_picturePreference;
                s.silhouetteIfNone = dlg.m_silhouette;
            } else if (box->settings) {
                box->settings->ownPicture = false;
                box->settings->picturePreference = 1;
                box->settings->silhouetteIfNone = false;
            }
        }
        if (!dlg.m_mixed[CBoxFeaturesDlg::kMixPrevent] && (box->settings || dlg.m_preventLinking))
            Settings(box).preventLinking = dlg.m_preventLinking;
        box->FreeSettingsIfEmpty();
    }
    // Pictures, box lines, shapes and text may change the box sizes.
    m_view.RemeasureBoxes();
    m_view.RelayoutTrees();
    PruneSelection();
    m_view.m_fullRepaint = true;
    m_view.Geometry().m_scrollDirty = true;
    m_view.viewport()->update();
}

void CRelTreeBoxCommands::OverrideBoxFeatures()
{
    if (m_view.m_selBoxes.empty() || FindFirstSelectedItem())
        return;
    CBoxFeaturesDlg dlg(&m_view);
    FillOverrideDialog(dlg);
    if (dlg.exec() != QDialog::Accepted)
        return;
    ApplyOverrideDialog(dlg);
}

void CRelTreeBoxCommands::ClearBoxCommandState()
{
    m_showHiddenBoxes = false;
    m_uniformRowHeight = 0;
    m_overrideSets.clear();
    DropSilhouettes();
}
