// The "Sources" page: the 'Book' and 'Title' named styles of source formats.

#include "prefs/prefs.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"
#include "prefs/ui/prefsuisink.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>

namespace {

const char *const kStyleBitNames[] = {"Italics", "Bold", "Underline", "Capitals", "Single Quotes", "Double Quotes"};
const int kBookIds[] = {3073, 1733, 1734, 1735, 1736, 1737};
const int kTitleIds[] = {1738, 1739, 1740, 1741, 1742, 1743};

class CPrefsPageSources final : public CPrefsPage
{
public:
    CPrefsPageSources() : CPrefsPage(1070, QStringLiteral("Sources")) {}

protected:
    void BuildControls() override
    {
        addStyleGroup(QStringLiteral("'Book' Style (footnotes/bibliography)*"), kBookIds, &Prefs::reportFootnoteStyleBook);
        addStyleGroup(QStringLiteral("'Title' Style (footnotes/bibliography)*"), kTitleIds, &Prefs::reportFootnoteStyleTitle);
        EndGroup();
        AddNote(QStringLiteral("* For any given footnote or bibliography entry, these options only have an effect if the "
                               "named styles were used as part of its design.  See Help."));
        BeginGroup(QStringLiteral("Source Tools"));
        AddButtonRow(3004, QStringLiteral("Source Templates...."), [this] {
            GetPrefsUiSink().RunTool(CPrefsTool::SourceTemplates, this, 0, nullptr, QString());
        });
        AddButtonRow(3005, QStringLiteral("Generic Source Formats...."), [this] {
            GetPrefsUiSink().RunTool(CPrefsTool::GenericSourceFormats, this, 0, nullptr, QString());
        });
        AddRestoreButton();
    }

    void OnInitPage() override
    {
        m_openBook = Prefs::reportFootnoteStyleBook;
        m_openTitle = Prefs::reportFootnoteStyleTitle;
    }

    void OnOK() override
    {
        const int book = Prefs::reportFootnoteStyleBook;
        const int title = Prefs::reportFootnoteStyleTitle;
        StoreBindings();
        if (Prefs::reportFootnoteStyleBook == m_openBook && Prefs::reportFootnoteStyleTitle == m_openTitle) {
            // Nothing changed since the page opened (or since the last Apply).
            Prefs::reportFootnoteStyleBook = book;
            Prefs::reportFootnoteStyleTitle = title;
            return;
        }
        SaveAll();
        m_openBook = Prefs::reportFootnoteStyleBook;
        m_openTitle = Prefs::reportFootnoteStyleTitle;
        GetPrefsUiSink().Broadcast(BroadcastHint::CitationStylesChanged);
    }

private:
    void addStyleGroup(const QString &title, const int *ids, int *pref)
    {
        QGroupBox *group = BeginGroup(title);
        auto *grid = static_cast<QGridLayout *>(group->layout());
        // Three even columns of boxes.
        for (int c = 0; c < 3; ++c)
            grid->setColumnStretch(c, 1);
        QCheckBox *boxes[6] = {};
        for (int bit = 0; bit < 6; ++bit) {
            auto *box = new QCheckBox(QString::fromLatin1(kStyleBitNames[bit]), group);
            boxes[bit] = box;
            const int mask = 1 << bit;
            CPrefsBinding row;
            row.id = QString::number(ids[bit]);
            row.kind = PrefCtl::Check;
            row.load = [pref, mask] { return QVariant((*pref & mask) != 0); };
            row.store = [pref, mask](const QVariant &v) { *pref = v.toBool() ? (*pref | mask) : (*pref & ~mask); };
            row.restore = bit == 0;
            row.widget = box;
            box->setObjectName(row.id);
            m_bindings.push_back(row);
            grid->addWidget(box, bit / 3, bit % 3);
        }
        for (int bit = 0; bit < 6; ++bit) {
            QCheckBox *box = boxes[bit];
            QCheckBox *other = bit == 4 ? boxes[5] : bit == 5 ? boxes[4] : nullptr;
            connect(box, &QCheckBox::clicked, this, [this, box, other] {
                if (other && box->isChecked())
                    other->setChecked(false);
                SetModified(true);
            });
            connect(box, &QCheckBox::toggled, this, [this] { SetModified(true); });
        }
    }

    int m_openBook = 0;
    int m_openTitle = 0;
};

} // namespace

CPrefsPage *NewPrefsPageSources()
{
    return new CPrefsPageSources;
}
