#pragma once

// CQkDialogEx: base class of the dialogs that belong with the Property Box
// (date, age, parent, witness, name, media-link dialogs and the like). Create
// (modeless) and DoModal first ask the dialog font manager for the Property
// Box font, then build and show the dialog, so these dialogs appear in that
// font; dialogs not derived from it keep the application's font.
//
// The template id is kept for the help topic (help context 0x20000 + id).

#include <QDialog>
#include <QString>

class CQkDialogEx : public QDialog
{
    Q_OBJECT
public:
    explicit CQkDialogEx(QWidget *parent = nullptr);
    CQkDialogEx(int templateId, QWidget *parent);
    CQkDialogEx(const QString &templateName, QWidget *parent);

    // Modeless: sets the parent when given, applies the Property Box font and
    // shows the dialog. Always true (kept for callers that test it).
    virtual bool Create(const QString &templateName, QWidget *parent);
    // Modal: applies the Property Box font and runs the dialog; the result is
    // QDialog::Accepted or Rejected.
    virtual int DoModal();

    int TemplateId() const { return m_templateId; }
    QString TemplateName() const { return m_templateName; }

private:
    void prepareFont();

    int m_templateId = 0;
    QString m_templateName;
};
