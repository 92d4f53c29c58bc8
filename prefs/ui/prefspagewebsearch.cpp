// The "Web Search Window" page: the browser's start page and zoom.

#include "core/appids.h"
#include "prefs/prefs.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefspages.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The maker's notice board (the page the Web Search window's menu opens),
// the start page when none is set.
QString DefaultStartPage()
{
    return QString::fromLatin1(kMakerWebSite) + QStringLiteral("notice-board");
}

// Leading blanks skipped, the number at the start of the text (0 without digits).
int ParseZoomText(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    int value = 0;
    bool any = false;
    while (i < text.size() && text.at(i).isDigit() && value < 100000) {
        value = value * 10 + text.at(i).digitValue();
        any = true;
        ++i;
    }
    return any ? value : 0;
}

class CPrefsPageWebSearchWin final : public CPrefsPage
{
public:
    CPrefsPageWebSearchWin() : CPrefsPage(1180, QStringLiteral("Web Search Window")) {}

protected:
    void BuildControls() override
    {
        BeginGroup(QStringLiteral("Browser"));
        AddTextEdit(3187, QStringLiteral("Default Start Page:"), &Prefs::webStartPage, DefaultStartPage());
        m_bindings.back().load = [] {
            const QString page = Prefs::webStartPage.trimmed();
            return QVariant(page.isEmpty() ? DefaultStartPage() : page);
        };
        m_bindings.back().store = [](const QVariant &v) {
            const QString page = v.toString().trimmed();
            Prefs::webStartPage = page.isEmpty() ? DefaultStartPage() : page;
        };

        auto *zoom = new QComboBox(this);
        zoom->setEditable(true);
        zoom->addItems({QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%"),
                        QStringLiteral("250%"), QStringLiteral("300%")});
        zoom->setInsertPolicy(QComboBox::NoInsert);
        CPrefsBinding row;
        row.id = QStringLiteral("1558");
        row.kind = PrefCtl::EditCombo;
        row.load = [] { return QVariant(QStringLiteral("%1%").arg(Prefs::webZoom <= 0 ? 100 : Prefs::webZoom)); };
        row.store = [](const QVariant &v) {
            const int value = ParseZoomText(v.toString());
            Prefs::webZoom = value < 1 ? 100 : value;
        };
        row.restore = QStringLiteral("100%");
        AddBinding(row, zoom, QStringLiteral("Default Zoom:"), new QWidget(this));
        connect(zoom->lineEdit(), &QLineEdit::editingFinished, this, [zoom] {
            zoom->setCurrentText(QStringLiteral("%1%").arg(ParseZoomText(zoom->currentText())));
        });
        AddRestoreButton();
    }
};

} // namespace

CPrefsPage *NewPrefsPageWebSearchWin()
{
    return new CPrefsPageWebSearchWin;
}
