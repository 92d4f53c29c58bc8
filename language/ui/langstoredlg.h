#pragma once

// CQkLangPluginStorePacksDlg: the language packs that the plugin store
// offers, read page by page (100 entries a page) from its JSON list, and the
// chosen one downloaded and installed through the Language Packs window.

#include <QDialog>
#include <QList>

class CQkLangPacksDlg;
class QTreeWidget;

struct CLangStorePack
{
    QString languageName;
    QString languageId;
    QString submitter;
    QString version;
    QString internalName;
    QString packFile;   // the archive's address
};

// One page of the store's answer: the published packs appended to packs;
// the page's element count (published or not), or -1 when the answer is not
// a JSON array.
int LangParseStorePage(const QByteArray &json, QList<CLangStorePack> &packs);

class CQkLangPluginStorePacksDlg : public QDialog
{
    Q_OBJECT
public:
    // owner: the window whose ImportPack installs the download (may be null
    // in tests, which then only list).
    explicit CQkLangPluginStorePacksDlg(CQkLangPacksDlg *owner);

    // Reads every page from the store (stopping after a failed page or one
    // that does not hold exactly 100 entries); false when the first failed.
    bool ListPacks();
    const QList<CLangStorePack> &Packs() const { return m_packs; }
    QTreeWidget *List() const { return m_list; }
    QString EmptyText() const { return m_emptyText; }
    // Downloads and installs the selected pack; true when installed.
    bool ImportSelected();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool fetch(const QString &address, QByteArray *out, qint64 limit);

    CQkLangPacksDlg *m_owner;
    QTreeWidget *m_list = nullptr;
    QList<CLangStorePack> m_packs;
    QString m_emptyText;
    bool m_listed = false;
};
