#pragma once

// CQkLangPackDlg: a language pack's header: its language, display and
// internal names, optional variant and description. In new mode it is the
// first step of creating a pack ("Next"); in edit mode it also shows the
// pack script's author, version and contributors and saves the header,
// moving the pack's folder when the variant (and so the id) changes.

#include "language/packs/langpackops.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CQkLangPackDlg : public QDialog
{
    Q_OBJECT
public:
    // id: the pack being edited (edit mode).
    CQkLangPackDlg(QWidget *parent, bool newMode, const QString &id = QString());

    // After OK: the pack id and the header as entered.
    QString Id() const { return m_id; }
    CLangPackHeaderInput Input() const;

    // Chooses the language by its code (tests and the caller).
    void SelectLanguage(const QString &code);
    QLineEdit *Field(int id) const;
    QPlainTextEdit *Description() const { return m_description; }

    void accept() override;

private:
    void languageChosen();
    void updateOk();

    bool m_newMode;
    QString m_initialId;
    QString m_id;
    QComboBox *m_language = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_internal = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_variant = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QPushButton *m_ok = nullptr;
};
