#pragma once

// CQkLangNewPackWizardDlg: the second step of creating a language pack. The
// user translates the words that the template's diagram text schemes use and
// may give a preposition for place names; Create Language Pack then makes
// the pack folder from the template with the header of step 1 and fills in
// the text schemes.

#include "language/packs/langpackops.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

class CQkLangNewPackWizardDlg : public QDialog
{
    Q_OBJECT
public:
    CQkLangNewPackWizardDlg(QWidget *parent, const QString &id, const CLangPackHeaderInput &header);

    bool CreationFailed() const { return m_creationFailed; }
    // The row's translation (tests and the list).
    void SetTranslation(int row, const QString &text);
    QLineEdit *Preposition() const { return m_preposition; }
    QTreeWidget *List() const { return m_list; }

    void accept() override;

private:
    void rowChanged();
    void move(int step);
    void keyPressEvent(QKeyEvent *event) override;

    QString m_id;
    CLangPackHeaderInput m_header;
    bool m_creationFailed = false;
    QLineEdit *m_preposition = nullptr;
    QTreeWidget *m_list = nullptr;
    QLineEdit *m_english = nullptr;
    QLineEdit *m_translation = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
};
